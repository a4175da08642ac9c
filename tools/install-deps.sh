#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the demo and the tests need and is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-net-dev libglew-dev libfreetype-dev libglm-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libgl1-mesa-dri xvfb xauth xdotool x11-utils imagemagick python3
    clang libclang-rt-14-dev
    # The benchmarks' anchors and tools (tools/bench.sh)
    libspdlog-dev libboost-dev libsfml-dev libsdl2-ttf-dev hyperfine valgrind mesa-utils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
