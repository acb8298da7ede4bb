#!/usr/bin/env bash
# Builds the Linux library and the example host (no tests) and grids a contour file,
# examples/data/hills.txt by default; the library prints one line per valued point.
#   scripts/run-example.sh [CONTOURFILE XMIN XMAX YMIN YMAX DX DY]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensurePackages g++ cmake ninja-build
configureAndBuild build-example -DVELMORA_TESTS=OFF >/dev/null

if (($# == 0)); then set -- examples/data/hills.txt 0 100 0 100 10 10; fi
exec build-example/velmora_host build-example/libvelmora.so "$@"
