#!/usr/bin/env bash
# Installs what a Debian 12 machine lacks, checks the format of the sources, builds the
# library for Linux with g++ and with clang, for 32-bit Windows and for Linux with the
# address, leak and undefined-behaviour sanitizers, and runs every test of the four with
# ctest (the Windows suite under wine); then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensurePackages g++ cmake ninja-build libgtest-dev g++-mingw-w64-i686 wine wine32:i386 \
    valgrind clang-14 libclang-rt-14-dev clang-format-14

failed=0
echo "== format (clang-format-14, .clang-format)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t sources < <(find contour grid include tests fuzz bench examples \
        -name '*.cpp' -o -name '*.h')
fi
mkdir -p build
if clang-format-14 --dry-run -Werror "${sources[@]}" 2>build/format.log; then
    format="clean, ${#sources[@]} files"
else
    unformatted=$(grep 'error:' build/format.log | cut -d: -f1 | sort -u || true)
    format="FINDINGS in $(wc -l <<<"$unformatted") of ${#sources[@]} files, see build/format.log"
    echo "$unformatted"
    failed=1
fi

echo "== Linux build (build)"
configureAndBuild build
echo "== Linux build with clang (build-clang)"
configureAndBuild build-clang -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
echo "== Windows build (build-win)"
configureAndBuild build-win -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
prepareWinePrefix build-win
echo "== Linux build with sanitizers (build-asan)"
configureAndBuild build-asan -DVELMORA_SANITIZE=ON
export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1

builds=(build build-clang build-win build-asan)
for dir in "${builds[@]}"; do
    echo "== ctest in $dir"
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)") | tee "$dir/ctest.log" ||
        failed=1
done

echo "== the example host on every build: the same bytes but for the line end"
example=(examples/data/hills.txt 0 100 0 100 10 10)
build/velmora_host build/libvelmora.so "${example[@]}" >build/example.out 2>/dev/null
build-clang/velmora_host build-clang/libvelmora.so "${example[@]}" >build-clang/example.out \
    2>/dev/null
wine build-win/velmora_host.exe build-win/velmora.dll "${example[@]}" 2>/dev/null |
    tr -d '\r' >build-win/example.out
if cmp -s build/example.out build-win/example.out &&
    cmp -s build/example.out build-clang/example.out && [[ -s build/example.out ]]; then
    sameOutput="identical, $(wc -l <build/example.out) lines"
else
    sameOutput="DIFFERENT"
    failed=1
fi

echo "== fuzz targets, briefly (scripts/fuzz.sh)"
rm -f build-fuzz/summary.log
scripts/fuzz.sh 20 || failed=1

echo "== summary"
echo "format:      $format"
for dir in "${builds[@]}"; do
    printf '%-12s %s\n' "$dir:" "$(grep -E 'tests passed|No tests were found' "$dir/ctest.log" ||
        echo 'ctest did not finish')"
done
echo "example:     $sameOutput"
cat build-fuzz/summary.log 2>/dev/null || echo "fuzz:       did not run"
echo "elapsed ${SECONDS}s"
exit "$failed"
