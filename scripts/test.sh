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
trap 'rm -f "$times_file"' EXIT
stage() {
    times >"$times_file"
    echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s;" \
        "$(tail -n 1 "$times_file" | awk '{ print "processor time so far " $1 " user, " $2 " system" }'))"
}

# Each source parsed alone, as the file-by-file build compiles it (the unity builds below can
# hide a missing include); first, as it fails soonest.
stage "each source alone"
"$root/scripts/check_each_source.sh" "$root/build-each"

# The normal build's debug information is line tables and function names (-g1): enough for a
# backtrace that names file and line, and some 15 % less compiling than full information. (Only a
# fresh build-test/ is configured so; one a developer configured keeps its own flags.)
stage "normal build"
"$root/scripts/build.sh" "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_BENCH=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
(cd "$root/build-test" && ctest --output-on-failure --parallel "$jobs" -LE long)

# Each benchmark program once, briefly: the figures are not judged here, but a set-up that
# fails or a benchmark that reports an error fails the run.
stage "benchmarks once"
bench_log=$(mktemp)
for bench in "$root"/build-test/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    if ! "$bench" --benchmark_min_time=0.01 >"$bench_log" 2>&1; then
        cat "$bench_log"
        echo "benchmark $(basename "$bench") failed"
        exit 1
    fi
done
rm -f "$bench_log"

# The sanitizer build optimises lightly: its tests run several times faster than at -O0. Its
# debug information is the line tables alone, which is all the sanitizers' reports need to name
# file and line, and much less to write.
stage "sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON \
    -DGAME_FUZZ=ON -DGAME_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" \
    -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
(cd "$root/build-asan" && ctest --output-on-failure --parallel "$jobs" -LE long)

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
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$corpus/" \
        "$corpus" "${seeds[@]}" >"$fuzz_logs/$name.log" 2>&1 || rc=$?
    echo "$rc" >"$fuzz_logs/$name.rc"
}
for target in "$root"/build-asan/tests/fuzz_*; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    fuzz_one "$target" &
done
wait
for target in "$root"/build-asan/tests/fuzz_*; do
    name=$(basename "$target")
    echo "-- $name for ${seconds}s"
    tail -n 3 "$fuzz_logs/$name.log"
    [ "$(cat "$fuzz_logs/$name.rc" 2>/dev/null)" = 0 ] || { echo "fuzz target $name failed"; exit 1; }
done
rm -rf "$fuzz_logs"
stage "all tests passed"
