#!/usr/bin/env bash
# check_each_source.sh DIR [cmake options...]: does every source compile on its own, as the
# file-by-file build (-DGAME_UNITY_BUILD=OFF) compiles it? The unity build reads a batch of
# sources as one, so a source that uses a header only an earlier source of its batch includes
# still builds there; here each source is parsed alone. DIR is configured (not built) file by
# file, and each source of its compile_commands.json is checked with its own flags and
# -fsyntax-only on every processor: nothing is generated, compiled to code or linked. A source
# that passed is not checked again while it, the project headers it reaches and its command
# stay the same (CHECK_JOBS sets how many parse at once). Exit status 1 when a source does not
# compile; its errors are shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
# clang parses a source in about two thirds of g++'s time; both use the same standard
# library here, so a missing standard header shows in either.
cmake -S "$root" -B "$dir" -G Ninja -DGAME_WERROR=ON -DGAME_UNITY_BUILD=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= "$@" >/dev/null
python3 "$root/scripts/check_each_source.py" "$root" "$dir"
