#!/usr/bin/env bash
# Remakes the screenshots under docs/ by playing the demo end to end (tests/e2e/play.sh):
# the splash, the menu, the FPS overlay and the four phases of the Hidden mini-game, taken from
# the game on the clock that the play moves (a test program, so the tests are configured).
# Runs under xvfb-run when there is no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-screenshots"

"$root/tools/platform/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target ombrix-demo ombrix-demo-paced -j"$(nproc)"

with_display=()
if [ -z "${DISPLAY:-}" ]; then
    source "$root/tools/platform/xvfb.sh"
    xvfb_command
    with_display=("${xvfb_run[@]}")
fi
export SDL_AUDIODRIVER=dummy
"${with_display[@]}" "$root/tests/e2e/play.sh" "$build/demo/ombrix-demo" \
    "$build/tests/ombrix-demo-paced" "$root/data" "$root/docs"
