#!/usr/bin/env bash
# Runs the text-scene example on the current X display, types into its window with real X
# input, takes a character back with Backspace, then ends it, and checks that it ended normally
# with what was typed and no error in its log (a font package that is not installed is a
# warning there, not an error).
#
#   [OMBRIX_EMULATOR=wine] textscene.sh OMBRIX_TEXT_SCENE DATA_DIR [SCREENSHOT.png]
#
# Each step waits for what the example shows, its title's count of typed characters, never for
# a time. With SCREENSHOT it saves the window before ending it. Needs xdotool and ImageMagick.
set -euo pipefail

program="$(realpath "$1")"
data="$(realpath "$2")"
shot="${3:+$(realpath -m "$3")}"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

# Seconds that only a hung program or X server takes, however busy the machine.
limit=120

# titled COUNT: the window once its title counts COUNT typed characters.
titled() {
    window "$limit" "^Ombrix text scene: $1 typed\$"
}

cp -r "$data" "$run"
cd "$run"
# SDL's X input method turns key presses into text through the locale, as a desktop session's.
export LC_ALL=C.UTF-8
"${emulator[@]}" "$program" >stdout.txt 2>stderr.txt &
pid=$!

wid="$(titled 0)" && [[ -n "$wid" ]] || fail "no window"
timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
# One key at a time, each once the title shows the one before: a busy machine only slows it.
typed=""
for key in O m b r i x exclam; do
    xdotool key "$key"
    typed+="x"
    [[ -n "$(titled "${#typed}")" ]] || fail "no window with ${#typed} typed after $key"
done
xdotool key BackSpace
[[ -n "$(titled 6)" ]] || fail "Backspace took nothing back"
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
    xdotool key alt+F4
fi
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status after $ending"
[[ "$(tr -d '\r' <stdout.txt)" == "typed: Ombrix" ]] || fail "expected 'typed: Ombrix'"
if grep -E '\[(ERROR|FATAL)\]' ombrix.log >/dev/null; then
    fail "errors in the log"
fi
echo "ok: $(cat stdout.txt)"
