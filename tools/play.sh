#!/usr/bin/env bash
# Installs its packages at their current versions, builds the demo and starts it from data/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/tools/platform/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BUILD_TESTS=OFF
cmake --build "$root/build" --target ombrix-demo -j"$(nproc)"

cd "$root/data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the demo under xvfb-run (nothing will be visible)." >&2
    source "$root/tools/platform/xvfb.sh"
    xvfb_command
    exec "${xvfb_run[@]}" "$root/build/demo/ombrix-demo"
fi
exec "$root/build/demo/ombrix-demo"
