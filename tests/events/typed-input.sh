#!/usr/bin/env bash
# Types UTF-8 text into a running program with real X input (xdotool) and checks that it came
# through as TextInputEvents, byte for byte.
#
#   [OMBRIX_EMULATOR=wine] typed-input.sh OMBRIX_TYPED_TEXT DATA_DIR
set -euo pipefail

program="$(realpath "$1")"
data="$(realpath "$2")"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"
text='Héllo, Привет Γειά 日本語 שלום ñ!'
# Wine's X11 keyboard driver turns only the keys of layouts it knows into characters: it drops
# most Cyrillic, the CJK and the Hebrew keys mapped below, whatever the program does.
if ((${#emulator[@]} > 0)); then
    text='Héllo, Γειά ñ!'
fi

# Each character the keyboard lacks goes on a spare key before the program starts, so that it
# reads one mapping for the whole run: xdotool would otherwise remap a key for each character
# as it types it, and a program may read a key with the mapping of the character before.
spare=($(xmodmap -pke | awk 'NF == 3 { print $2 }'))
mapped=()
restore_keys() {
    local keycode
    for keycode in "${mapped[@]}"; do
        xmodmap -e "keycode $keycode =" || true
    done
}
trap 'restore_keys; cleanup_scratch_run' EXIT
for character in $(printf '%s' "$text" | python3 -c '
import sys
print(" ".join(sorted({"U%04X" % ord(c) for c in sys.stdin.read() if ord(c) > 126})))'); do
    ((${#mapped[@]} < ${#spare[@]})) || fail "no spare key for $character"
    keycode="${spare[${#mapped[@]}]}"
    xmodmap -e "keycode $keycode = $character $character"
    mapped+=("$keycode")
done

cp -r "$data" "$run"
cd "$run"
# SDL's X input method turns key presses into text through the locale, as in a desktop session,
# whose locale is UTF-8; in the bare C locale it gives ASCII alone.
export LC_ALL=C.UTF-8
"${emulator[@]}" "$program" >stdout.txt 2>stderr.txt &
pid=$!

# Only a hung program runs into it: a busy machine may be slow, never wrong.
limit=120
wid="$(window "$limit" '^Ombrix typed text$')" || fail "no window within $limit s"

sleep 1
xdotool windowfocus --sync "$wid"
xdotool type --delay 40 "$text"
sleep 0.5
xdotool key Escape

for _ in $(seq 1 $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end the program"
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status"
got="$(tr -d '\r' <stdout.txt)"
[[ "$got" == "typed: $text" ]] || fail "expected 'typed: $text', got '$got'"
if grep -E '\[(ERROR|FATAL)\]' ombrix.log >/dev/null; then
    fail "errors in the log"
fi
echo "ok: $got"
