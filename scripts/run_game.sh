#!/usr/bin/env bash
# run_game.sh [DATA_FOLDER] [switches...]: builds the game and starts it on the folder
# given, or on freshly made demo data when none is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
data=""
if [ $# -gt 0 ] && [ -d "$1" ]; then
    data=$(cd "$1" && pwd)
    shift
else
    data="$root/demo-data"
    if [ -x "$root/build/tools/make_demo_data" ]; then
        "$root/build/tools/make_demo_data" "$data"
    else
        mkdir -p "$data"
    fi
fi
# The game's folders (data, maps, levels, ...) are those of its working directory.
cd "$data"
exec "$root/build/game" "$@"
