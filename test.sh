#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (missing packages), builds everything and
# runs all tests: once in the normal build, once under AddressSanitizer and
# UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# ctest runs one test more than there are cores: some tests wait on a
# virtual display, a real-time clock or a child's start-up for part of their
# time, and the extra one keeps the cores busy meanwhile.
test_jobs=$((jobs + 1))
export VELKOR_HEADLESS=1
# ctest runs several test programs at once, so the software OpenGL driver
# rasterises on each program's drawing thread instead of starting threads of
# its own: they would cost more processor time than they save here, and with
# them the driver can free a finished frame's fence while its last
# rasteriser thread has yet to unlock it (heap damage, then a rare crash).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}

# ctest starts the longest tests first when it knows their times: a fresh
# build starts from the times of an earlier run (tests/ctest_costs/), so
# that no long test is left to run alone at the end.
seed_costs() {
    local costs="$1/Testing/Temporary/CTestCostData.txt"
    [ -s "$costs" ] || { mkdir -p "$(dirname "$costs")" && cp "$here/tests/ctest_costs/$2.txt" "$costs"; }
}

# Each phase's wall time and the processor time of everything it ran, and
# the totals, printed as the phases end and again at the end ("Build and
# test time" in docs/performance.md).
phases=()
phase_start=$SECONDS
phase_cpu=0
run_start=$SECONDS
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu=0
count_cpu() {  # cpu: user + system seconds of the child processes so far
    # (times runs in this shell: a subshell counts only its own children)
    times >"$times_file"
    cpu=$(tail -n 1 "$times_file" | awk '{ s = 0
        for (i = 1; i <= NF; ++i) { split($i, ms, /[ms]/); s += ms[1] * 60 + ms[2] } printf "%d", s }')
}
phase() {
    count_cpu
    phases+=("$(printf '%-18s %6d s wall %7d s cpu' "$1" $((SECONDS - phase_start)) $((cpu - phase_cpu)))")
    echo "test.sh: ${phases[-1]}"
    phase_start=$SECONDS
    phase_cpu=$cpu
}
summary() {
    count_cpu
    printf 'test.sh: %s\n' "${phases[@]}"
    printf 'test.sh: %-18s %6d s wall %7d s cpu on %s cores\n' "all" $((SECONDS - run_start)) "$cpu" "$jobs"
}

"$here/tools/setup.sh" "$here/build"
phase "set-up, normal build"
seed_costs "$here/build" normal
# Includes point down the floors (README, Layout); the check's self-test
# shows that it names an upward include.
python3 "$here/tools/check_floors.py"
python3 "$here/tools/check_floors.py" --self-test
# Tests labelled "long" (minutes each) are run by hand: ctest -L long
# (docs/performance.md, "Build and test time").
(cd "$here/build" && ctest --output-on-failure -j "$test_jobs" -LE long)
phase "normal tests"

# The sanitizer build builds the test programs and what they run (no other
# tools), and copies the normal build's sample data (the same bytes as its
# own generator makes, which its tests check).
"$here/tools/setup.sh" --target velkor_tests_and_programs "$here/build-sanitize" \
    -DVELKOR_SANITIZE=ON -DVELKOR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SAMPLE_DATA_FROM="$here/build"
phase "sanitizer build"
seed_costs "$here/build-sanitize" sanitize
(cd "$here/build-sanitize" && ctest --output-on-failure -j "$test_jobs" -LE long)
phase "sanitizer tests"

# The fuzz build (clang, libFuzzer and the sanitizers): one target that uses
# the shared test helpers is built and run over its seeds, and every
# target's source is compiled on its own, syntax only, so that the fuzz
# build cannot break unseen. Without clang's libFuzzer it is left out.
fuzz_status=0
"$here/tools/fuzz.sh" --build mesh || fuzz_status=$?
[ "$fuzz_status" -eq 0 ] || [ "$fuzz_status" -eq 3 ] || exit "$fuzz_status"
phase "fuzz build check"
summary
