#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (missing packages), builds everything and
# runs all tests: once in the normal build, once under AddressSanitizer and
# UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
export VELKOR_HEADLESS=1
# ctest runs several test programs at once: two rasteriser threads each keep
# the software OpenGL driver from starting a thread per core in every one of
# them (fewer threads also leave LeakSanitizer less to stop at exit).
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# ctest starts the longest tests first when it knows their times: a fresh
# build starts from the times of an earlier run (tests/ctest_costs/), so
# that no long test is left to run alone at the end.
seed_costs() {
    local costs="$1/Testing/Temporary/CTestCostData.txt"
    [ -s "$costs" ] || { mkdir -p "$(dirname "$costs")" && cp "$here/tests/ctest_costs/$2.txt" "$costs"; }
}

"$here/tools/setup.sh" "$here/build"
seed_costs "$here/build" normal
# Includes point down the floors (README, Layout); the check's self-test
# shows that it names an upward include.
python3 "$here/tools/check_floors.py"
python3 "$here/tools/check_floors.py" --self-test
(cd "$here/build" && ctest --output-on-failure -j "$jobs")

# The sample data is the normal build's generator's (the same bytes, made
# without the sanitizers' slowness).
"$here/tools/setup.sh" "$here/build-sanitize" -DVELKOR_SANITIZE=ON -DVELKOR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DVELKOR_DATAGEN="$here/build/tools/velkor_datagen"
seed_costs "$here/build-sanitize" sanitize
(cd "$here/build-sanitize" && ctest --output-on-failure -j "$jobs")

# The fuzz build (clang, libFuzzer and the sanitizers): one target that uses
# the shared test helpers is built and run over its seeds, so that the fuzz
# build cannot break unseen. Without clang's libFuzzer it is left out.
fuzz_status=0
"$here/tools/fuzz.sh" --build mesh || fuzz_status=$?
[ "$fuzz_status" -eq 0 ] || [ "$fuzz_status" -eq 3 ] || exit "$fuzz_status"
