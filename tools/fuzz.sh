#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer,
# AddressSanitizer and UBSan, and runs each for a given time.
#
#   tools/fuzz.sh [--jobs N] [SECONDS] [NAME...]
#   tools/fuzz.sh --coverage [NAME...]
#   tools/fuzz.sh --build NAME...
#
# A target is a file tests/fuzz/<name>_fuzz.cpp whose LLVMFuzzerTestOneInput
# is compiled when VELKOR_FUZZ_<NAME> is defined; its seeds lie in
# tests/fuzz/corpus/<name>/. Every target found that way is built (into
# build-fuzz/tests/fuzz_<name>) and run for SECONDS (default 60) on a working
# copy of its seeds in build-fuzz/fuzz/<name>/corpus, which grows from run to
# run; NAMEs choose some targets. --jobs runs N targets side by side (default
# 1; each is one busy process). A finding (crash, leak, time-out, excess
# memory) is kept in build-fuzz/fuzz/<name>/findings/, and the script ends
# with status 1 after its summary: runs, coverage and findings per target.
# Replay a finding with build-fuzz/tests/fuzz_<name> FILE; once mended, copy
# it into the target's corpus folder so that test_fuzz replays it for good.
# The game's own heap marks the memory it has not handed out in this build
# (VELKOR_HEAP_POISON), so that reads past a heap block are caught too.
#
# --build only configures a quick fuzz build (unoptimised and without the
# sanitizers, in build-fuzz-check: the sanitizer build of ./test.sh checks
# the code and replays every target's seeds under them), builds the NAMEd
# targets and runs each once over its seeds, and compiles every target's
# source on its own, syntax only (tools/check_fuzz_sources.py: the unity
# build of test_fuzz can hide a missing include), installing nothing:
# ./test.sh does so for one target when clang and its libFuzzer runtime are
# there, so that the fuzz build cannot break unseen. It ends with status 3,
# quietly, when they are not.
#
# --coverage builds the targets once more with clang's source coverage (in
# build-fuzz-cov), runs each over its working corpus and its seeds, and
# prints the line coverage of every game source file they reach.
#
# The fuzz build has the sample data beside it, as the tests do: the targets
# that play their input into a race or a game of it need it (such a target
# says so once and stops when its race does not start). It is copied from
# the normal build (build/pcdata), which is built first when it has none.
# --build copies it only for targets whose source reads it.
#
# Missing Debian packages (clang, its sanitizer runtimes and libFuzzer) are
# installed first; ./test.sh needs none of them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-fuzz"
jobs=1
coverage=0
build_only=0
if [ "${1:-}" = "--jobs" ]; then
    jobs=$2
    shift 2
elif [ "${1:-}" = "--coverage" ]; then
    coverage=1
    shift
elif [ "${1:-}" = "--build" ]; then
    build_only=1
    shift
    [ $# -gt 0 ] || { echo "fuzz: --build wants target names" >&2; exit 2; }
fi
seconds=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

# The targets: every tests/fuzz/<name>_fuzz.cpp with its libFuzzer entry.
names=()
for source in "$here"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    upper=$(echo "$name" | tr '[:lower:]' '[:upper:]')
    if ! grep -q "VELKOR_FUZZ_$upper" "$source" || ! grep -q LLVMFuzzerTestOneInput "$source"; then
        echo "fuzz: $source has no LLVMFuzzerTestOneInput behind VELKOR_FUZZ_$upper; skipped" >&2
        continue
    fi
    names+=("$name")
done
if [ $# -gt 0 ]; then
    for wanted in "$@"; do
        [[ " ${names[*]} " == *" $wanted "* ]] || { echo "fuzz: no target named $wanted" >&2; exit 2; }
    done
    names=("$@")
fi

if [ "$build_only" -eq 1 ]; then
    # Whether clang links a libFuzzer program with the sanitizers here.
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
    linked=0
    command -v clang++ >/dev/null 2>&1 &&
        clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 && linked=1
    rm -rf "$probe"
    [ "$linked" -eq 1 ] || exit 3
else
    # clang, its sanitizer runtimes and Debian's libFuzzer package (named
    # after clang's version, so known only once clang is there).
    packages=(clang libclang-rt-dev)
    [ "$coverage" -eq 0 ] || packages+=(llvm)
    "$here/tools/apt_missing.sh" "${packages[@]}"
    major=$(clang -dumpversion | cut -d. -f1)
    "$here/tools/apt_missing.sh" "libfuzzer-$major-dev"
fi

export VELKOR_HEADLESS=1 VELKOR_AUDIO=null

# The sample data: the normal build's, made there when it has none yet.
# (A target's source names it when it reads the data of the build.)
data_flags=()
data_target=()
needs_data=1
if [ "$build_only" -eq 1 ]; then
    needs_data=0
    for name in "${names[@]}"; do
        ! grep -q -e 'VELKOR_BINARY_DIR' -e 'TheKeptRace' "$here/tests/fuzz/${name}_fuzz.cpp" || needs_data=1
    done
fi
if [ "$needs_data" -eq 1 ]; then
    if [ ! -f "$here/build/pcdata/.generated" ]; then
        echo "fuzz: making the sample data in $here/build first"
        generator=()
        [ -f "$here/build/CMakeCache.txt" ] || ! command -v ninja >/dev/null 2>&1 || generator=(-G Ninja)
        cmake -S "$here" -B "$here/build" "${generator[@]}" >/dev/null
        nice cmake --build "$here/build" -j 2 --target sample_data
    fi
    data_flags=(-DVELKOR_SAMPLE_DATA_FROM="$here/build")
    data_target=(sample_data)
fi

if [ "$coverage" -eq 1 ]; then
    # The same targets with source coverage instead of the sanitizers, run
    # over what the fuzzing found.
    cov="$here/build-fuzz-cov"
    flags="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping"
    CC=clang CXX=clang++ cmake -S "$here" -B "$cov" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_FUZZ=ON \
        -DVELKOR_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "${data_flags[@]}" \
        -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
    cmake --build "$cov" -j 2 --target $(printf 'fuzz_%s ' "${names[@]}") "${data_target[@]}"
    rm -rf "$cov/profiles"
    mkdir -p "$cov/profiles"
    objects=()
    for name in "${names[@]}"; do
        mkdir -p "$build/fuzz/$name/corpus"
        (cd "$cov" && LLVM_PROFILE_FILE="$cov/profiles/$name.profraw" "$cov/tests/fuzz_$name" -runs=0 \
            "$build/fuzz/$name/corpus" "$here/tests/fuzz/corpus/$name" >/dev/null 2>&1) || true
        objects+=(-object "$cov/tests/fuzz_$name")
    done
    llvm-profdata merge -sparse "$cov"/profiles/*.profraw -o "$cov/profiles/all.profdata"
    llvm-cov report "${objects[@]:1}" -instr-profile="$cov/profiles/all.profdata" \
        -ignore-filename-regex='(/usr/|/tests/|/tools/|/platform/)' | awk 'NR <= 2 || $10 != "0.00%"'
    exit 0
fi

# The game's objects get the coverage hooks and the heap's marks; each
# target links libFuzzer. The fuzzing build is optimised; the check of
# --build, which only shows that the targets build, link and read their
# seeds, compiles unoptimised, without debug information and without the
# sanitizers (a fraction of the time) in a folder of its own.
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_SANITIZE=ON -DVELKOR_SANITIZE_OPTIMISED=OFF)
build_jobs=2
if [ "$build_only" -eq 1 ]; then
    build="$here/build-fuzz-check"
    flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DVELKOR_SANITIZE=OFF
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
    # (./test.sh's build uses every core, as its other builds do.)
    build_jobs=$(nproc 2>/dev/null || echo 2)
fi
generator=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null 2>&1 || generator=(-G Ninja)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${generator[@]}" "${flags[@]}" "${data_flags[@]}" \
    -DVELKOR_FUZZ=ON -DVELKOR_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -DVELKOR_HEAP_POISON" >/dev/null
cmake --build "$build" -j "$build_jobs" --target $(printf 'fuzz_%s ' "${names[@]}") "${data_target[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "$build_only" -eq 1 ]; then
    # Every target's source compiles on its own (their compile commands,
    # syntax only), not only the NAMEd ones built.
    python3 "$here/tools/check_fuzz_sources.py" "$build" --jobs "$build_jobs"
    # Each target once over its seeds: the program links and runs.
    for name in "${names[@]}"; do
        mkdir -p "$build/fuzz/$name"
        (cd "$build/fuzz/$name" && "$build/tests/fuzz_$name" -runs=0 "$here/tests/fuzz/corpus/$name" \
            >"$build/fuzz/$name/seeds.txt" 2>&1) || {
            echo "fuzz: fuzz_$name failed on its seeds; see $build/fuzz/$name/seeds.txt" >&2
            exit 1
        }
    done
    echo "fuzz: built ${names[*]} and replayed their seeds"
    exit 0
fi

# One target: run on its working corpus (seeded from the committed one),
# findings kept apart.
run_one() {
    local name=$1 work="$build/fuzz/$1"
    # A run's findings are its own; the last run's are kept aside.
    rm -rf "$work/findings.previous"
    [ -d "$work/findings" ] && mv "$work/findings" "$work/findings.previous"
    mkdir -p "$work/corpus" "$work/findings"
    local seeds="$here/tests/fuzz/corpus/$name"
    [ -d "$seeds" ] || seeds=""
    (cd "$work" && "$build/tests/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/findings/" \
        "$work/corpus" $seeds >"$work/log.txt" 2>&1) || true
}

running=0
for name in "${names[@]}"; do
    echo "fuzz: $name for ${seconds}s"
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-20s %12s %8s %8s %9s\n' target runs cov ft findings
for name in "${names[@]}"; do
    work="$build/fuzz/$name"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$work/log.txt" | tail -1 | cut -d' ' -f2)
    findings=$(find "$work/findings" -type f | wc -l)
    printf '%-20s %12s %8s %8s %9s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
    if [ "$findings" -gt 0 ] || [ -z "$runs" ]; then
        status=1
        # A target that stopped before fuzzing says why on its own line.
        [ -n "$runs" ] || grep -h '^fuzz_' "$work/log.txt" | head -3 | sed 's/^/  /' >&2 || true
        echo "  see $work/log.txt and $work/findings/" >&2
    fi
done
exit $status
