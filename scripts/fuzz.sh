#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 (build-fuzz) and runs both at once, each for
# SECONDS (20 by default) on JOBS processes (1 by default). Findings land in
# build-fuzz/findings/ and make the script fail; the corpus grows in build-fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS [JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

seconds=${1:-20}
jobs=${2:-1}
targets=(readIsoData rainmain)

ensurePackages clang-14 libclang-rt-14-dev cmake ninja-build
configureAndBuild build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVELMORA_TESTS=OFF -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON >/dev/null

# A target's executable: fuzzReadIsoData for readIsoData.
executable() { echo "build-fuzz/fuzz/fuzz${1^}"; }

mkdir -p build-fuzz/findings
: >build-fuzz/summary.log
pids=()
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -dict=fuzz/velmora.dict -artifact_prefix="build-fuzz/findings/$t-")
    # Fork mode would otherwise pass over time-outs and running out of memory.
    ((jobs > 1)) && options+=(-fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0)
    # The first folder receives what the run finds; the seeds in the repository stay as they are.
    "$(executable "$t")" "${options[@]}" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
        >"build-fuzz/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for k in "${!targets[@]}"; do
    t=${targets[k]}
    rc=0
    wait "${pids[k]}" || rc=$?
    # The last status line: "#RUNS ... cov: N ..." (with a colon after RUNS in fork mode).
    last=$(grep -E '^#[0-9]+:?[[:space:]]' "build-fuzz/$t.log" | tail -n 1 || true)
    runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
    if ((rc == 0)); then
        verdict="no finding"
    else
        verdict="FINDING (exit $rc), see build-fuzz/$t.log and build-fuzz/findings/"
        failed=1
    fi
    printf 'fuzz %-12s %s runs in %ss, coverage %s: %s\n' "$t" "${runs:-0}" "$seconds" \
        "${cov:-?}" "$verdict" | tee -a build-fuzz/summary.log
done
exit "$failed"
