#!/usr/bin/env bash
# Builds the benchmark (Linux, optimised, no tests) and runs it: generated, seeded workloads
# (hills, deep, fine, terrain) gridded by the row path and the plain path, then probes of
# unusual files; a table of times and ratios and a verdict on each goal at the end.
#   scripts/bench.sh [--smoke] [--plain-full] [--dir DIR]
# --smoke: small workloads, a few seconds. --plain-full: the plain path on the whole hills
# and terrain 500x500 grids (an hour) rather than on every 10th or 100th row, scaled up.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensurePackages g++ cmake ninja-build
configureAndBuild build-bench -DVELMORA_TESTS=OFF >/dev/null
exec build-bench/bench/velmora_bench "$@"
