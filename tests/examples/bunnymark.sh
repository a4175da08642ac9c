#!/usr/bin/env bash
# Runs the bunny-mark example on the current X display, clicks twice in its window with real X
# input, then ends it, and checks that it ended normally with 3,000 bunnies and a clean log.
#
#   [OMBRIX_EMULATOR=wine] bunnymark.sh OMBRIX_BUNNYMARK DATA_DIR [SCREENSHOT.png]
#
# Each step waits for what the example shows, its title's count of bunnies, never for a time:
# a busy machine only makes it slower. With SCREENSHOT it saves the window before ending it.
# With OMBRIX_EMULATOR it runs a Windows build through that command (Wine), and ends the run
# with Alt+F4 instead of SIGTERM, which Windows programs do not receive. Needs xdotool and
# ImageMagick.
set -euo pipefail

program="$(realpath "$1")"
data="$(realpath "$2")"
shot="${3:+$(realpath -m "$3")}"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

# Seconds that only a hung program or X server takes, however busy the machine.
limit=120

# titled COUNT: the window once its title counts COUNT bunnies.
titled() {
    window "$limit" "^Ombrix bunny mark: $1 bunnies\$"
}

# A copy of data/, so that the example's log lands where no other test writes.
cp -r "$data" "$run"
cd "$run"
"${emulator[@]}" "$program" >stdout.txt 2>stderr.txt &
pid=$!

# The first thousand come with the content, once the loop is about to take input.
wid="$(titled 1000)" && [[ -n "$wid" ]] || fail "no window with 1000 bunnies"
count=1000
for x in 200 600; do
    timeout "$limit" xdotool mousemove --window "$wid" --sync "$x" 300 || fail "cannot move the pointer"
    xdotool click 1
    count=$((count + 1000))
    [[ -n "$(titled "$count")" ]] || fail "no window with $count bunnies after a click"
done
if [[ -n "$shot" ]]; then
    # Only for the picture: the frame rate shows once a second has gone.
    sleep 1.5
    import -window "$wid" "$shot"
fi

ending=SIGTERM
if ((${#emulator[@]} > 0)); then
    ending=Alt+F4
fi
if [[ "$ending" == SIGTERM ]]; then
    kill -TERM "$pid"
else
    timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
    xdotool key alt+F4
fi
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status after $ending"
tr -d '\r' <stdout.txt | grep -q '^bunnies 3000, ' || fail "expected 3000 bunnies after two clicks"
if grep -E '\[(ERROR|FATAL)\]' ombrix.log >/dev/null; then
    fail "errors in the log"
fi
echo "ok: $(cat stdout.txt)"
