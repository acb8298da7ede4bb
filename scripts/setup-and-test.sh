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

echo "== the example host on both builds: the same bytes but for the line end"
example=(examples/data/hills.txt 0 100 0 100 10 10)
build/velmora_host build/libvelmora.so "${example[@]}" >build/example.out 2>/dev/null
wine build-win/velmora_host.exe build-win/velmora.dll "${example[@]}" 2>/dev/null |
    tr -d '\r' >build-win/example.out
if cmp -s build/example.out build-win/example.out && [[ -s build/example.out ]]; then
    sameOutput="identical, $(wc -l <build/example.out) lines"
else
    sameOutput="DIFFERENT"
    failed=1
fi

echo "== summary"
for dir in build build-win; do
    printf '%-10s %s\n' "$dir:" "$(grep -E 'tests passed|No tests were found' "$dir/ctest.log" ||
        echo 'ctest did not finish')"
done
echo "example:   $sameOutput"
echo "elapsed ${SECONDS}s"
exit "$failed"
