#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the demo and the tests need, at the archive's
# current versions.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-net-dev libsdl2-mixer-dev libglew-dev libfreetype-dev
    # FLAC and MP3, which the engine decodes itself
    libflac-dev libmpg123-dev
    libglm-dev libharfbuzz-dev libfribidi-dev
    # HarfBuzz's hb-shape and hb-view: the text tests' oracle
    libharfbuzz-bin
    libgtest-dev libgmock-dev libbenchmark-dev
    # Mesa whole, so that every part of the driver is the archive's current one
    libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgbm1 libglapi-mesa
    xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick python3
    # The sound tests' references: Opus decoded by opusdec, MIDI played through a soundfont
    opus-tools timgm6mb-soundfont
    # The tools' images, plots and report (tools/assets/, tools/reliability/, tools/bench/)
    python3-pil python3-matplotlib python3-jinja2
    clang libclang-rt-14-dev
    # The benchmarks' anchors and tools (tools/bench/bench.sh)
    libspdlog-dev libboost-dev libsfml-dev libsdl2-ttf-dev hyperfine valgrind mesa-utils
)

source "$(dirname "${BASH_SOURCE[0]}")/apt.sh"
apt_install_current "${packages[@]}"
