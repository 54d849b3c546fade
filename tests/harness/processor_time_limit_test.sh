#!/bin/sh
# What the tests' limit counts, shown on the limit program itself:
#   processor_time_limit_test.sh LIMIT_PROGRAM CASE
# loop_in_a_child  a loop in a program the test started ends the test at the limit, with 125
# idle_past_limit  a test that waits past its limit without spending it passes
# report           each test's line in the report, a test ended at its limit too
limit_program=$1
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
fail() { echo "processor_time_limit_test: $*" >&2; exit 1; }

case $2 in
loop_in_a_child)
    GAME_TEST_PROCESSOR_SECONDS=1 "$limit_program" sh -c 'sh -c "while :; do :; done" & wait' \
        2> "$folder/said"
    status=$?
    [ "$status" = 125 ] || fail "a loop in a child ended with $status, not 125"
    grep -q "limit" "$folder/said" || fail "the limit reached was not said: $(cat "$folder/said")"
    ;;
idle_past_limit)
    GAME_TEST_PROCESSOR_SECONDS=1 "$limit_program" sh -c 'sleep 3; exit 7'
    status=$?
    [ "$status" = 7 ] || fail "a test that only waited ended with $status, not its own 7"
    ;;
report)
    GAME_TEST_PROCESSOR_REPORT="$folder/report" "$limit_program" true
    GAME_TEST_PROCESSOR_SECONDS=1 GAME_TEST_PROCESSOR_REPORT="$folder/report" \
        "$limit_program" sh -c 'while :; do :; done' 2> /dev/null
    [ "$(wc -l < "$folder/report")" = 2 ] || fail "the report: $(cat "$folder/report")"
    grep -q "true" "$folder/report" || fail "no line of the test that ended by itself"
    grep -q "while" "$folder/report" || fail "no line of the test ended at its limit"
    ;;
*) fail "no case $2" ;;
esac
