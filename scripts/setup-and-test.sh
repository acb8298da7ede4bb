#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks, builds the library for Linux and for 32-bit
# Windows, and runs every test of both with ctest (the Windows suite under wine).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensurePackages g++ cmake ninja-build libgtest-dev g++-mingw-w64-i686 wine wine32:i386

echo "== Linux build (build)"
configureAndBuild build
echo "== Windows build (build-win)"
configureAndBuild build-win -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
prepareWinePrefix build-win

failed=0
for dir in build build-win; do
    echo "== ctest in $dir"
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)") | tee "$dir/ctest.log" ||
        failed=1
done

echo "== summary"
for dir in build build-win; do
    printf '%-10s %s\n' "$dir:" "$(grep -E 'tests passed|No tests were found' "$dir/ctest.log" ||
        echo 'ctest did not finish')"
done
echo "elapsed ${SECONDS}s"
exit "$failed"
