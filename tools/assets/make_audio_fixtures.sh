#!/usr/bin/env bash
# Makes the compressed sound fixtures of tests/audio/fixtures with sox (Debian's sox and
# libsox-fmt-all): a 0.4 s stereo sweep at 44,100 Hz, different on each side, as Ogg Vorbis,
# FLAC and MP3, and each decoded by sox, resampled to the engine's 48,000 Hz stereo, as the
# tests' reference decode; and a quarter-second tone, never silent, in the encodings the loaders
# must agree on or refuse alike, and as FLAC and MP3 at the rates they come in. The MP3 tones
# are LAME's (Debian's lame), whose header gives the encoder's delay and padding: at 64 kbit/s,
# for a frame of less at 8 kHz has no room for it, and LAME would resample 44.1 kHz down.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/tests/audio/fixtures"
source "$root/tools/platform/apt.sh"
apt_install_current sox libsox-fmt-all lame

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sox -n -r 44100 -c 2 -b 16 "$scratch/sweep.wav" synth 0.4 sine 200-2000 sine 300-3000 \
    gain -6 fade 0.02 0.4 0.02
mkdir -p "$out"
for format in ogg flac mp3; do
    sox "$scratch/sweep.wav" "$out/sweep.$format"
    sox "$out/sweep.$format" -r 48000 -c 2 -b 16 "$out/sweep-$format-reference.wav"
done
tone=(synth 0.25 sine 300 vol 0.3 dcshift 0.4)
sox -n -r 4000 -c 1 -e unsigned -b 8 "$out/tone-u8-4000.wav" "${tone[@]}"
sox -n -r 22050 -c 1 -e ima-adpcm "$out/tone-ima-adpcm.wav" "${tone[@]}"
sox -n -r 22050 -c 1 -e ms-adpcm "$out/tone-ms-adpcm.wav" "${tone[@]}"
sox -n -r 22050 -c 1 -b 16 "$out/tone-22050.aiff" "${tone[@]}"
sox -n -r 22050 -c 1 -b 8 "$out/tone-8bit.flac" "${tone[@]}"
sox -n -r 11025 -c 1 -e unsigned -b 8 "$out/tone-8bit.voc" "${tone[@]}"
sox -n -r 11025 -c 1 -e signed -b 16 "$out/tone-16bit.voc" "${tone[@]}"
for rate in 8000 11025 22050 44100 48000 96000; do
    sox -n -r "$rate" -c 1 -b 16 "$out/tone-$rate.flac" "${tone[@]}"
done
for rate in 8000 11025 22050 44100 48000; do
    sox -n -r "$rate" -c 1 -b 16 "$scratch/tone-$rate.wav" "${tone[@]}"
    lame --quiet -b 64 "$scratch/tone-$rate.wav" "$out/tone-$rate.mp3"
done
ls -l "$out"
