#!/usr/bin/env bash
# test.sh: checks that each source compiles alone, as the file-by-file build compiles it; builds
# and runs every test twice: each test alone in a normal build, then each test program whole in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (so that a test that leaves
# something behind for the next is found); runs each benchmark program once, briefly, and each
# fuzz target for a few seconds, each failing the run when its set-up fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Without a runtime folder SDL prints a complaint into the game's output, which the tests read.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
# Each stage says when it starts and the processor time (user and system, of every process run
# so far) spent until then: on a busy machine the wall time says little. (times runs in this
# shell itself: a pipe's or a substitution's subshell would have no children yet.)
times_file=$(mktemp)
# A stage's work left running in the background when the run fails ends with it, with every
# process it started (a compiler under the build, a game under a test: ctest does not pass its
# own end on).
process_tree() {
    local child
    for child in $(pgrep -P "$1"); do process_tree "$child"; done
    echo "$1"
}
trap 'kill $(for job in $(jobs -p); do process_tree "$job"; done) 2>/dev/null || true
rm -f "$times_file"' EXIT
stage() {
    times >"$times_file"
    echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s;" \
        "$(tail -n 1 "$times_file" | awk '{ print "processor time so far " $1 " user, " $2 " system" }'))"
}

# Each source parsed alone, as the file-by-file build compiles it (the unity builds below can
# hide a missing include); first, as it fails soonest.
stage "each source alone"
"$root/scripts/check_each_source.sh" "$root/build-each"

# The stations tests (CTest's *_serial: several game programs keeping time with each other) spend
# most of their time waiting on the clock, a quarter of one core in the normal build. They run
# at the normal priority with nothing else at it; everything else runs beside them at a lower
# one (nice), taking only the processor time they leave, so that they still have the machine
# whenever they need it. Their report is shown when they end.
serial_tests='_serial$'
start_stations_tests() {
    stations_log=$(mktemp)
    (cd "$1" && ctest --output-on-failure --no-tests=error -R "$serial_tests" -LE long) >"$stations_log" 2>&1 &
    stations=$!
}
end_stations_tests() {
    local rc=0
    wait "$stations" || rc=$?
    echo "-- the stations tests of $(basename "$1")"
    cat "$stations_log"
    rm -f "$stations_log"
    [ "$rc" -eq 0 ] || { echo "the stations tests failed"; exit 1; }
}
later() { nice -n 10 "$@"; }

# The normal build's debug information is line tables and function names (-g1): enough for a
# backtrace that names file and line, and some 15 % less compiling than full information. (Only a
# fresh build-test/ is configured so; one a developer configured keeps its own flags.)
stage "normal build"
"$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_BENCH=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# The sanitizer build optimises lightly: its tests run several times faster than at -O0. Its
# debug information is the line tables alone, which is all the sanitizers' reports need to name
# file and line, and much less to write. It is built beside the normal build's tests.
stage "normal build's tests, the sanitizer build beside them"
start_stations_tests "$root/build-test"
sanitizer_build_log=$(mktemp)
later "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON \
    -DGAME_FUZZ=ON -DGAME_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" \
    -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" >"$sanitizer_build_log" 2>&1 &
sanitizer_build=$!
(cd "$root/build-test" && later ctest --output-on-failure --parallel "$jobs" -E "$serial_tests" \
    -LE long)

# Each benchmark program once, briefly: the figures are not judged here, but a set-up that
# fails or a benchmark that reports an error fails the run.
stage "benchmarks once"
bench_log=$(mktemp)
for bench in "$root"/build-test/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    if ! later "$bench" --benchmark_min_time=0.01 >"$bench_log" 2>&1; then
        cat "$bench_log"
        echo "benchmark $(basename "$bench") failed"
        exit 1
    fi
done
rm -f "$bench_log"
end_stations_tests "$root/build-test"

stage "sanitizer build (the rest of it)"
if ! wait "$sanitizer_build"; then
    tail -n 100 "$sanitizer_build_log"
    echo "the sanitizer build failed"
    exit 1
fi
tail -n 1 "$sanitizer_build_log"
rm -f "$sanitizer_build_log"

stage "sanitizer build's tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
start_stations_tests "$root/build-asan"
(cd "$root/build-asan" && later ctest --output-on-failure --parallel "$jobs" -E "$serial_tests" \
    -LE long)

stage "fuzzing"
seconds=${FUZZ_SECONDS:-5}
shopt -s nullglob
# The targets run side by side, one a core, each for its seconds; their reports are shown in
# turn once all have ended.
fuzz_logs=$(mktemp -d)
fuzz_one() {
    local target=$1 name corpus seeds
    name=$(basename "$target")
    corpus="$root/build-asan/corpus/$name"
    seeds=("$root/build-asan/fuzz-seeds/$name")
    [ -d "${seeds[0]}" ] || seeds=()
    mkdir -p "$corpus"
    # New inputs go to the corpus; the seeds the fixtures made are read as well.
    local rc=0
    later "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$corpus/" \
        "$corpus" "${seeds[@]}" >"$fuzz_logs/$name.log" 2>&1 || rc=$?
    echo "$rc" >"$fuzz_logs/$name.rc"
}
fuzzing=()
for target in "$root"/build-asan/tests/fuzz_*; do
    while [ "${#fuzzing[@]}" -ge "$jobs" ]; do
        wait "${fuzzing[0]}" || true
        fuzzing=("${fuzzing[@]:1}")
    done
    fuzz_one "$target" &
    fuzzing+=($!)
done
for pid in "${fuzzing[@]}"; do wait "$pid" || true; done
for target in "$root"/build-asan/tests/fuzz_*; do
    name=$(basename "$target")
    echo "-- $name for ${seconds}s"
    tail -n 3 "$fuzz_logs/$name.log"
    [ "$(cat "$fuzz_logs/$name.rc" 2>/dev/null)" = 0 ] || { echo "fuzz target $name failed"; exit 1; }
done
rm -rf "$fuzz_logs"
end_stations_tests "$root/build-asan"
stage "all tests passed"
