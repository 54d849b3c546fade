#!/usr/bin/env bash
# play_coverage.sh: which of the game's code does play reach? A maintainer's tool, not a test.
#
# Builds the game alone with clang's source-based coverage (in build-coverage, beside the
# other builds), plays it every way a player can, and prints the game's functions of 10 lines
# or more that play never ran, grouped by source file, after the share of functions reached.
# The plays, on fresh copies of the demo data, each headless:
#   - every input script in tests/end_to_end/scripts/, started as the command line in its
#     "By hand" comment says (GAME_INPUT_SCRIPT=<this file> ... game SWITCHES; a mission on the
#     large screen, -h, as the tests play it), or, marked "# Station: join", as the joining
#     station of a two-station game beside a host;
#   - every mission of the demo (-m1 on until the game says there is none), each with random
#     clicks and keys for RANDOM_TURNS turns (3000) from a fixed seed; a mission that ends ends
#     the game, which is then started again with the rest of the input, until all is played;
#   - the front end: a new game into the campaign's first mission, then random input as above;
#   - the campaign script in French, German and Italian (the language tool's config.ini);
#   - a two-station game of the network mission over IPX (--host / --join), each station
#     with random input, and the same over a serial line (a pseudo-terminal) and the
#     parallel link; another over IPX whose joining station leaves a third of the way
#     through, with the sessions listed (--list) while the hosts gather;
#   - two players meeting in the front end's link set-up, hosting, joining and beginning
#     there, one pair until the host leaves (the other then hosts again, and a third program
#     lists its session), one until the host ends the game and both debrief it;
#   - mission 1's random play recorded (-r1) and played back (-p1), and again after the
#     colour tables' rebuild (-f);
#   - random play of the front end and two missions with an audio device (SDL's disk driver,
#     writing to /dev/null) as well as without one (SDL's dummy driver, as everywhere else).
# Usage: scripts/play_coverage.sh    (COVERAGE_JOBS plays at once, 4 by default)
# It writes build-coverage/play/: unreached.txt (the list printed), functions.tsv (every
# function: file, line, lines, runs, name) and each play's output in runs/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-coverage
out=$build/play
jobs=${COVERAGE_JOBS:-4}
turns=${RANDOM_TURNS:-3000}
flags="-fprofile-instr-generate -fcoverage-mapping"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# -O1 keeps the plays quick; the coverage counters count a function's runs where it was
# inlined too.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DGAME_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target game make_demo_data glossa

rm -rf "$out"
mkdir -p "$out/profiles" "$out/runs" "$out/scripts" "$out/tools"
# The tools' own counts are not the game's.
LLVM_PROFILE_FILE="$out/tools/%p.profraw" "$build/tools/make_demo_data" "$out/demo" >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LLVM_PROFILE_FILE="$out/profiles/%p.profraw"
export game="$build/game" out hang=1200

# A fresh copy of the demo data for a play, with the tmp/ folder for its screenshots.
fresh() {
    rm -rf "$1"
    cp -r "$out/demo" "$1"
    mkdir -p "$1/tmp"
}

# Random clicks and keys from a SEED, from turn FIRST (1 unless given) to turn TURNS: the
# pointer anywhere on the larger screen, either button or both, double clicks, the play keys
# with and without Shift, Ctrl and Alt held. Esc is left out: with -m, Shift+Esc ends the game
# long before the turns are played. P opens the pause panel, which only P again (or a hit on its small PLAY button)
# closes: each P is followed within a few turns by a click or two on the panel and the P that
# closes it, so that a play goes on playing.
random_script() {
    python3 - "$1" "$2" "${3:-1}" <<'EOF'
import random, sys
seed, turns, first = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
keys = ("1 2 3 4 5 6 7 8 9 0 K UP DOWN LEFT RIGHT DELETE PAGE_DOWN PAGE_UP END HOME INSERT "
        "LEFT_CTRL Z TAB P F F8 R W ENTER SPACE BACKSPACE A B C D E G H I J L M N O Q S T U V X "
        "Y F1 F2 F3 F4 F5 F6 F7 F9 F10 MINUS EQUALS KEYPAD_PLUS KEYPAD_MINUS").split()
mods = ("LEFT_SHIFT", "LEFT_CTRL", "LEFT_ALT")
turn = first
while turn < turns - 10:
    turn += rng.randint(1, 6)
    roll = rng.random()
    if roll < 0.55:
        print(turn, "mouse move", rng.randint(0, 639), rng.randint(0, 479))
        buttons = rng.choice((["left"], ["right"], ["left", "right"], ["left"], []))
        clicks = 2 if rng.random() < 0.15 else 1
        for _ in range(clicks if buttons else 0):
            turn += 1
            for b in buttons:
                print(turn, "mouse down", b)
            turn += rng.randint(1, 3)
            for b in buttons:
                print(turn, "mouse up", b)
    else:
        held = [rng.choice(mods)] if rng.random() < 0.25 else []
        key = rng.choice(keys)
        for m in held:
            print(turn, "key down", m)
        turn += 1
        print(turn, "key down", key)
        turn += rng.randint(1, 4)
        print(turn, "key up", key)
        for m in held:
            print(turn, "key up", m)
        if key == "P":
            # On the panel: the sliders and the detail buttons, at either screen size (the
            # quit button, below them, is kept clear of).
            for _ in range(rng.randint(0, 2)):
                turn += rng.randint(2, 6)
                scale = rng.choice((1, 2))
                print(turn, "mouse move", rng.randint(80, 250) * scale,
                      rng.randint(40, 128) * scale)
                turn += 1
                print(turn, "mouse down left")
                turn += rng.randint(1, 3)
                print(turn, "mouse up left")
            turn += rng.randint(2, 10)
            print(turn, "key down P")
            turn += rng.randint(1, 3)
            print(turn, "key up P")
print(turns, "quit")
EOF
}

# The entries of the input script FILE after turn TURN, brought forward to start at turn 1:
# what is left of a play that the game ended early.
rest_of_script() {
    awk -v from="$2" '$1 > from { $1 = $1 - from; print }' "$1"
}

# The last turn of a mission a play's digest log holds (0 for none).
last_turn() {
    awk '$1 == "turn" { t = $2 } END { print t + 0 }' "$1" 2>/dev/null || echo 0
}

# Whether the game of a digest log ended in the countdown after a mission's end (a mission
# restarted after its end plays on long past it).
ended_by_mission() {
    awk '$1 == "mission" { ended = 1; after = 0 } $1 == "turn" { after++ }
         END { exit !(ended && after < 200) }' "$1"
}

# One play: NAME, the folder's language ("" for the demo's own), extra environment, switches,
# the input script (a path, or "" for none) and AGAIN. Its output goes to runs/NAME.txt. With
# AGAIN 1 a play whose game ended before its script did (a mission with -m ends the game once
# it is won or given up) starts the game again, as a player would, with what is left of the
# script, until the script has been played out.
play() {
    local name=$1 language=$2 environment=$3 switches=$4 script=$5 again=${6:-0}
    local dir="$out/runs/$name.data" part=0 status left reached
    fresh "$dir"
    if [ -n "$language" ]; then
        (cd "$dir" && LLVM_PROFILE_FILE="$out/tools/%p.profraw" "$build/glossa" "$language") \
            >/dev/null
    fi
    local input=()
    [ -n "$script" ] && input=("GAME_INPUT_SCRIPT=$script")
    set +e
    : >"$out/runs/$name.txt"
    while :; do
        # Each script ends with its quit: a campaign's turns run to many thousands.
        (cd "$dir" && env ${environment} "${input[@]}" \
            GAME_DIGEST_LOG="$out/runs/$name.log.$part" timeout "$hang" "$game" ${switches} \
            </dev/null >>"$out/runs/$name.txt" 2>&1)
        status=$?
        [ "$again" = 1 ] && [ -n "$script" ] && [ "$part" -lt 20 ] || break
        # Where the game stopped in the script. Only a game that a mission's end ended goes on:
        # one that played on for more than the end's countdown after it ended by the script.
        reached=$(last_turn "$out/runs/$name.log.$part")
        [ "$reached" -gt 10 ] && ended_by_mission "$out/runs/$name.log.$part" || break
        left="$out/scripts/$name-$((part + 1)).txt"
        rest_of_script "${input[0]#GAME_INPUT_SCRIPT=}" "$reached" >"$left"
        # Nothing left but the closing quit: the script was played out.
        [ "$(grep -vc ' quit$' "$left")" -gt 0 ] || break
        part=$((part + 1))
        input=("GAME_INPUT_SCRIPT=$left")
        echo "$name: the game ended at turn $reached; started again for the rest" \
            >>"$out/runs/$name.txt"
    done
    local turns_played
    turns_played=$(cat "$out/runs/$name.log"* 2>/dev/null | grep -c '^turn ')
    echo "$name: exit $status, $turns_played world turns in $((part + 1)) games" \
        >>"$out/runs/$name.txt"
    set -e
    rm -rf "$dir"
}

# Two stations of the network mission on one link KIND, each with random input from seeds
# of its SEED, or the joining station with the input SCRIPT given (a station script's play,
# named NAME). SOCKET keeps the pairs played at once apart. With LEAVE turns given, the
# joining station quits after them and the host plays on without it. While an IPX host
# gathers its players a third program lists the sessions it hears (--list).
play_pair() {
    local kind=$1 socket=$2 seed=$3 name=${4:-pair-$1} script=${5:-} leave=${6:-$turns}
    local dir="$out/runs/$name.data" host join environment="GAME_IPX_TIME_SCALE=5"
    fresh "$dir"
    random_script $((100 + seed)) "$turns" >"$out/scripts/$name-host.txt"
    if [ -n "$script" ]; then
        cp "$script" "$out/scripts/$name-join.txt"
    else
        random_script $((200 + seed)) "$turns" >"$out/scripts/$name-join.txt"
    fi
    case $kind in
        ipx) host="--socket $socket" join="--socket $socket" ;;
        com1)
            host="--link com1" join="--link com1"
            environment="GAME_COM1=pty:$dir/line"
            ;;
        parallel)
            host="--link parallel" join="--link parallel"
            environment="GAME_PARALLEL_PORT=$((21057 + socket * 8))"
            ;;
    esac
    set +e
    (cd "$dir" && env $environment GAME_INPUT_SCRIPT="$out/scripts/$name-host.txt" \
        GAME_QUIT_AFTER_TURNS="$turns" timeout "$hang" "$game" --host P$socket --players 2 -m6 \
        $host -sALICE </dev/null >"$out/runs/$name-host.txt" 2>&1) &
    sleep 1
    if [ "$kind" = ipx ]; then
        (cd "$dir" && env $environment timeout "$hang" "$game" --list $host \
            </dev/null >"$out/runs/$name-list.txt" 2>&1; echo "$name-list: exit $?" \
            >>"$out/runs/$name-list.txt")
    fi
    if [ "$kind" = com1 ]; then
        # The host makes the line; on a busy machine that takes it more than the second above.
        for _ in $(seq 100); do
            [ -e "$dir/line" ] && break
            sleep 0.2
        done
        environment="GAME_COM1=$dir/line"
    fi
    (cd "$dir" && env $environment GAME_INPUT_SCRIPT="$out/scripts/$name-join.txt" \
        GAME_QUIT_AFTER_TURNS="$leave" timeout "$hang" "$game" --join P$socket $join -sBOB \
        </dev/null >"$out/runs/$name-join.txt" 2>&1)
    echo "$name-join: exit $?" >>"$out/runs/$name-join.txt"
    wait
    set -e
    rm -rf "$dir"
}

# Two players meet in the front end's link set-up (its clicks at 640 x 480): each starts a new
# game, opens the system menu's link set-up, steps the IPX socket SOCKET clicks from the first
# and opens the link; the host hosts a session and begins, the other joins the first session
# it hears and begins. KIND "meet": the host's program ends 300 turns into the mission, the
# other plays on past its leaving and, back in its front end, hosts a session of its own that
# a third program lists; KIND "debrief": the host's Shift with Esc ends the game for both,
# which debrief it. Writes the two stations' scripts as NAME-host.txt and NAME-join.txt.
front_end_pair_scripts() {
    python3 - "$1" "$2" "$out/scripts/$3" <<'EOF'
import sys
kind, socket, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
start, link_tab, socket_button, ipx = (319, 309), (100, 82), (100, 282), (260, 82)
first_session, host, join, begin = (450, 82), (250, 192), (250, 213), (250, 412)
def click(lines, turn, at):
    lines += [f"{turn} mouse move {at[0]} {at[1]}", f"{turn + 1} mouse down left",
              f"{turn + 2} mouse up left"]
def key(lines, turn, name):
    lines += [f"{turn} key down {name}", f"{turn + 1} key up {name}"]
def into_link_set_up(player):
    lines = []
    click(lines, 30, start)
    turn = 60
    for _ in range(16):
        key(lines, turn, "BACKSPACE")
        turn += 2
    for letter in player:
        key(lines, turn, letter)
        turn += 2
    click(lines, turn + 10, start)
    key(lines, 150, "F1")
    click(lines, 200, link_tab)
    for k in range(socket):
        click(lines, 240 + 3 * k, socket_button)
    click(lines, 280, ipx)
    return lines
hosting = into_link_set_up("ALICE")
click(hosting, 300, host)
click(hosting, 700, begin)
joining = into_link_set_up("BOB")
for turn in range(300, 660, 20):
    click(joining, turn, first_session)
    click(joining, turn + 5, join)
    click(joining, turn + 10, begin)
if kind == "meet":
    key(joining, 700, "F1")
    click(joining, 760, link_tab)
    click(joining, 820, ipx)
    click(joining, 860, host)
else:
    hosting += ["800 key down LEFT_SHIFT"]
    key(hosting, 802, "ESC")
    hosting += ["805 key up LEFT_SHIFT", "1000 quit"]
    joining += ["1000 quit"]
def by_turn(line):
    return int(line.split()[0])
for suffix, lines in (("host", hosting), ("join", joining)):
    with open(f"{name}-{suffix}.txt", "w") as f:
        f.write("\n".join(sorted(lines, key=by_turn)) + "\n")
EOF
}

# The two stations of a front-end meeting of KIND (above) on the link set-up's socket SOCKET,
# each on a folder of its own.
play_front_end_pair() {
    local kind=$1 socket=$2 name=front-end-$1
    local dir="$out/runs/$name.data" host_turns=3000 join_turns=3000 host_station
    [ "$kind" = meet ] && host_turns=1000 join_turns=2400
    front_end_pair_scripts "$kind" "$socket" "$name"
    fresh "$dir-host"
    fresh "$dir-join"
    export GAME_IPX_TIME_SCALE=10 GAME_IPX_DROP_PERCENT=5
    set +e
    (cd "$dir-host" && GAME_INPUT_SCRIPT="$out/scripts/$name-host.txt" \
        GAME_QUIT_AFTER_TURNS=$host_turns timeout "$hang" "$game" </dev/null \
        >"$out/runs/$name-host.txt" 2>&1; echo "$name-host: exit $?" >>"$out/runs/$name-host.txt") &
    host_station=$!
    (cd "$dir-join" && GAME_INPUT_SCRIPT="$out/scripts/$name-join.txt" \
        GAME_QUIT_AFTER_TURNS=$join_turns timeout "$hang" "$game" </dev/null \
        >"$out/runs/$name-join.txt" 2>&1; echo "$name-join: exit $?" >>"$out/runs/$name-join.txt") &
    wait "$host_station"
    # Once the host has left, the other station's own session is heard.
    if [ "$kind" = meet ]; then
        for _ in $(seq 80); do
            (cd "$dir-host" && timeout "$hang" "$game" --list --socket "$socket" \
                >"$out/runs/$name-list.txt" 2>&1)
            grep -q "session Bob" "$out/runs/$name-list.txt" && break
            sleep 0.25
        done
    fi
    wait
    set -e
    rm -rf "$dir-host" "$dir-join"
}

# Mission 1's random play recorded (-r1; the recording starts when R restarts the mission, as
# the play's first key does), and the recording played back (-p1) on the same folder, where
# the recording was written.
play_recording() {
    local dir="$out/runs/recording.data" script="$out/scripts/recording.txt"
    { printf '5 key down R\n6 key up R\n'; awk '$1 > 6' "$out/scripts/random-1.txt"; } >"$script"
    fresh "$dir"
    set +e
    (cd "$dir" && GAME_INPUT_SCRIPT="$script" timeout "$hang" "$game" -m1 -r1 \
        </dev/null >"$out/runs/recording.txt" 2>&1)
    echo "recording: exit $?" >>"$out/runs/recording.txt"
    (cd "$dir" && GAME_QUIT_AFTER_TURNS="$turns" timeout "$hang" "$game" -m1 -p1 \
        </dev/null >"$out/runs/play-back.txt" 2>&1)
    echo "play-back: exit $?" >>"$out/runs/play-back.txt"
    set -e
    rm -rf "$dir"
}

# The switches of an end-to-end script: the command line of its "By hand" comment. The scripts
# are written for the large screen: a mission is played with -h, as their tests play it, should
# the comment leave it out (at 320 x 200 their clicks would fall off the screen's edge).
script_switches() {
    local switches
    switches=$(sed -n 's/^#.*GAME_INPUT_SCRIPT=<this file>.*[ \/]game\( \(.*\)\)\{0,1\}$/\2/p' \
        "$1" | head -n 1)
    case " $switches " in
        *" -m"*" -h "* | *" -h "*" -m"* | *" --"*) ;;
        *" -m"*) switches="$switches -h" ;;
    esac
    echo "$switches"
}

# The demo's missions: each is probed until the game names one that is not there.
missions=()
probe=$(mktemp -d)
cp -r "$out/demo/." "$probe"
for n in $(seq 1 99); do
    (cd "$probe" && LLVM_PROFILE_FILE="$out/tools/%p.profraw" GAME_QUIT_AFTER_TURNS=1 \
        "$game" -q -m"$n" </dev/null >/dev/null 2>&1) || break
    missions+=("$n")
done
rm -rf "$probe"
echo "play_coverage: missions ${missions[*]}; plays on $jobs processors"

# Every play a line of the list, run $jobs at a time.
# A script marked "# Station: join" is a joining station's input in a two-station game: it
# is played beside a host (below), never alone.
joining=()
plays=()
for script in "$root"/tests/end_to_end/scripts/*.txt; do
    name=$(basename "$script" .txt)
    if grep -q '^# Station: join$' "$script"; then
        joining+=("$script")
        continue
    fi
    plays+=("script-$name|||$(script_switches "$script")|$script")
done
campaign=$root/tests/end_to_end/scripts/play_demo_campaign.txt
for language in fre ger ita; do
    plays+=("campaign-$language|$language|||$campaign")
done
# A mission's random play that ends the mission (won, or lost and given up) goes on in the
# game started again. The front end's goes into the campaign's first mission (a new game, its
# briefing's message, the world map and the city) and plays on there; should the mission end,
# it plays on in the front end.
into_first_mission="30 mouse move 319 309|31 mouse down left|32 mouse up left|60 mouse move 319 309
61 mouse down left|62 mouse up left|92 key down ENTER|93 key up ENTER|170 key down F2|171 key up F2
270 mouse move 279 185|271 mouse down left|272 mouse up left|320 mouse move 583 393
321 mouse down left|322 mouse up left"
for n in "${missions[@]}" 0; do
    if [ "$n" = 0 ]; then
        { tr '|' '\n' <<<"$into_first_mission"; random_script 0 "$turns" 340; } \
            >"$out/scripts/random-0.txt"
        plays+=("random-0||||$out/scripts/random-0.txt|0")
    else
        random_script "$n" "$turns" >"$out/scripts/random-$n.txt"
        plays+=("random-$n|||-m$n|$out/scripts/random-$n.txt|1")
    fi
done
# The front end's random play and two missions' again with an audio device, and the campaign
# script, whose films then play their sound.
device="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null"
for n in 0 1 5; do
    switches="-m$n -h" again=1
    [ "$n" = 0 ] && switches="-h" again=0
    plays+=("random-$n-sound||$device|$switches|$out/scripts/random-$n.txt|$again")
done
plays+=("campaign-sound||$device||$campaign")
# The rebuild of the colour tables (-f) before mission 1's random play.
plays+=("rebuild-tables|||-f -m1|$out/scripts/random-1.txt|1")
export -f fresh rest_of_script last_turn ended_by_mission play play_pair play_recording front_end_pair_scripts \
    play_front_end_pair random_script
export build turns
# A play's line: name|language|environment|switches|script|again.
printf '%s\n' "${plays[@]}" | xargs -d '\n' -n 1 -P "$jobs" bash -c \
    'IFS="|" read -r name language environment switches script again <<<"$1"
     play "$name" "$language" "$environment" "$switches" "$script" "$again"' play
socket=$((1000 + $$ % 1700)) seed=0
for kind in ipx com1 parallel; do
    play_pair "$kind" "$socket" "$seed" &
    socket=$((socket + 1)) seed=$((seed + 1))
done
# The joining station leaves a third of the way through; the host plays on.
play_pair ipx "$socket" "$seed" pair-leaving "" $((turns / 3)) &
socket=$((socket + 1)) seed=$((seed + 1))
play_recording &
play_front_end_pair meet 3 &
play_front_end_pair debrief 4 &
for script in "${joining[@]}"; do
    play_pair ipx "$socket" "$seed" "script-$(basename "$script" .txt)" "$script" &
    socket=$((socket + 1)) seed=$((seed + 1))
done
wait
grep -h ": exit " "$out"/runs/*.txt | sed 's/^/  /'

llvm-profdata merge -sparse "$out"/profiles/*.profraw -o "$out/play.profdata"
llvm-cov export "$game" -instr-profile="$out/play.profdata" -skip-expansions >"$out/export.json"
python3 "$root/scripts/play_coverage_list.py" "$root" "$out/export.json" "$out"
