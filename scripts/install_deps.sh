#!/usr/bin/env bash
# Installs what building, running and testing need, on Debian 12, when it is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev libsdl2-dev netpbm
          libfluidsynth-dev timgm6mb-soundfont libsndfile1-dev
          ffmpeg libavcodec-dev libavformat-dev libavutil-dev libx11-dev xvfb xdotool openbox
          procps)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
