#!/usr/bin/env bash
# Runs the bunny-mark example for a few seconds on the current X display, clicks twice in its
# window with real X input, and checks that it quit by itself with 3,000 bunnies and a clean log.
#
#   [OMBRIX_EMULATOR=wine] bunnymark.sh OMBRIX_BUNNYMARK DATA_DIR [SCREENSHOT.png]
#
# With SCREENSHOT it saves the window before it quits. With OMBRIX_EMULATOR it runs a Windows
# build through that command (Wine). Needs xdotool and ImageMagick.
set -euo pipefail

program="$(realpath "$1")"
data="$(realpath "$2")"
shot="${3:+$(realpath -m "$3")}"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

fail() {
    echo "FAIL: $*" >&2
    for file in stdout.txt stderr.txt ombrix.log; do
        if [[ -s "$work/run/$file" ]]; then
            echo "--- $file" >&2
            cat "$work/run/$file" >&2
        fi
    done
    exit 1
}

# A copy of data/, so that the example's log lands where no other test writes.
cp -r "$data" "$work/run"
cd "$work/run"
"${emulator[@]}" "$program" --seconds 6 >stdout.txt 2>stderr.txt &
pid=$!

wid=""
for _ in $(seq 1 100); do
    wid="$(xdotool search --onlyvisible --name '^Ombrix bunny mark$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$wid" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the example ended before its window showed"
    sleep 0.1
done
[[ -n "$wid" ]] || fail "no window within 10 s"

sleep 1
for x in 200 600; do
    xdotool mousemove --window "$wid" "$x" 300 click 1
    sleep 0.3
done
if [[ -n "$shot" ]]; then
    sleep 1.5
    import -window "$wid" "$shot"
fi

status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status"
grep -q '^bunnies 3000, ' stdout.txt || fail "expected 3000 bunnies after two clicks"
if grep -E '\[(ERROR|FATAL)\]' ombrix.log >/dev/null; then
    fail "errors in the log"
fi
echo "ok: $(cat stdout.txt)"
