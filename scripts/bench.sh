#!/usr/bin/env bash
# Builds the benchmark (Linux, optimised, no tests) and runs it: generated, seeded workloads
# gridded by the row path and the plain path, a table of times and ratios at the end.
#   scripts/bench.sh [--smoke] [--plain-full] [--dir DIR]
# --smoke: a small workload, a few seconds. --plain-full: the plain path on the whole
# hills 500x500 grid (minutes) rather than on every 10th row, scaled up.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensurePackages g++ cmake ninja-build
configureAndBuild build-bench -DVELMORA_TESTS=OFF >/dev/null
exec build-bench/bench/velmora_bench "$@"
