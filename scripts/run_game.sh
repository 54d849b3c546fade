#!/usr/bin/env bash
# run_game.sh [DATA_FOLDER] [switches...]: builds the game and starts it on the folder
# given, or on freshly made demo data when none is given. Only what the game needs is built
# (the game, the demo-data maker and the language tool), not the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
data=""
# The first word names the game folder unless it is a switch: "-m1", or "/m1" as the game also
# reads it (a word with a second slash, or a folder that is there, is a path). A folder that
# is not there is a mistake, not a switch to pass on.
names_folder() {
    case "$1" in
        -*) return 1 ;;
        /*/*) return 0 ;;
        /*) [ -d "$1" ] ;;
        *) return 0 ;;
    esac
}
# The game reads its folders' names in any case (DATA, Maps).
holds_game() {
    [ -n "$(find "$1" -mindepth 1 -maxdepth 1 -type d \( -iname data -o -iname maps -o -iname levels \) -print -quit 2>/dev/null)" ]
}
if [ $# -gt 0 ] && names_folder "$1"; then
    if [ ! -d "$1" ]; then
        echo "run_game.sh: the game folder $1 does not exist" >&2
        exit 1
    fi
    data=$(cd "$1" && pwd)
    # A game folder holds the game's own folders; a folder below one (its data/) is a slip.
    if ! holds_game "$data"; then
        parent=$(dirname "$data")
        if holds_game "$parent"; then
            above=$(dirname "$1")
            [ "$above" = . ] && above=$parent
            echo "run_game.sh: the folder $1 holds no game (no data/, maps/ or levels/); give the game folder above it, $above" >&2
        else
            echo "run_game.sh: the folder $1 holds no game (no data/, maps/ or levels/); give the folder that holds them" >&2
        fi
        exit 1
    fi
    shift
fi
"$root/scripts/install_deps.sh"
GAME_BUILD_TARGETS="game make_demo_data glossa" \
    "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -z "$data" ]; then
    data="$root/demo-data"
    "$root/build/tools/make_demo_data" "$data"
fi
# The game's folders (data, maps, levels, ...) are those of its working directory.
cd "$data"
exec "$root/build/game" "$@"
