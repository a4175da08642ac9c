#!/usr/bin/env bash
# Makes the compressed sound fixtures of tests/audio/fixtures with sox (Debian's sox and
# libsox-fmt-all): a 0.4 s stereo sweep at 44,100 Hz, different on each side, as Ogg Vorbis,
# FLAC and MP3, and each decoded by sox, resampled to the engine's 48,000 Hz stereo, as the
# tests' reference decode.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/tests/audio/fixtures"
source "$root/tools/platform/apt.sh"
apt_install_current sox libsox-fmt-all

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sox -n -r 44100 -c 2 -b 16 "$scratch/sweep.wav" synth 0.4 sine 200-2000 sine 300-3000 \
    gain -6 fade 0.02 0.4 0.02
mkdir -p "$out"
for format in ogg flac mp3; do
    sox "$scratch/sweep.wav" "$out/sweep.$format"
    sox "$out/sweep.$format" -r 48000 -c 2 -b 16 "$out/sweep-$format-reference.wav"
done
ls -l "$out"
