#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, then configures and builds
# everything (plug-ins, standalone program, tools and tests) into ./build.
# Usage: scripts/setup.sh [Release|Debug]
set -euo pipefail

cd "$(dirname "$0")/.."
build_type="${1:-Release}"

packages=(
    build-essential cmake ninja-build ccache lld pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgtest-dev libgmock-dev liblilv-dev lv2-dev
    xvfb xauth openbox
    python3 openssl
    fonts-dseg fonts-manrope fonts-liberation2 fonts-dejavu-extra
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build
