#!/usr/bin/env bash
# Presses keys and mouse buttons and moves the pointer with real X input over the input probe's
# window, and checks that Keyboard::isDown, Mouse::isDown and Mouse::getPosition saw each.
#
#   [OMBRIX_EMULATOR=wine] input.sh OMBRIX_INPUT_PROBE
#
# With OMBRIX_EMULATOR it runs a Windows build through that command (Wine). Needs xdotool.
set -euo pipefail

probe="$(realpath "$1")"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"
run="$work"

# expect LINE: waits for the probe to report LINE.
# Only a hung probe runs into it: a busy machine may be slow, never wrong.
limit=120

expect() {
    for _ in $(seq 1 $((limit * 10))); do
        tr -d '\r' <stdout.txt | grep -qxF "$1" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the probe ended before \"$1\""
        sleep 0.1
    done
    fail "no \"$1\" within $limit s"
}

cd "$work"
"${emulator[@]}" "$probe" >stdout.txt 2>stderr.txt &
pid=$!
wid="$(window "$limit" '^Ombrix input probe$')" ||
    fail "no probe window"
timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the probe"

echo "-- keys"
for key in a:A Shift_L:LShift F2:F2; do
    xdotool keydown "${key%%:*}"
    expect "key ${key##*:} down"
    xdotool keyup "${key%%:*}"
    expect "key ${key##*:} up"
done

echo "-- the pointer"
for at in "30 40" "200 150"; do
    timeout "$limit" xdotool mousemove --window "$wid" --sync $at || fail "cannot move the pointer"
    expect "mouse $at"
done

echo "-- buttons"
for button in 1:Left 3:Right; do
    xdotool mousedown "${button%%:*}"
    expect "button ${button##*:} down"
    xdotool mouseup "${button%%:*}"
    expect "button ${button##*:} up"
done

echo "-- codes that name no key or button"
for unnamed in "key -1" "key beyond" "button 0" "button 33" "button 35"; do
    if tr -d '\r' <stdout.txt | grep -qxF "$unnamed down"; then
        fail "\"$unnamed\" read as held"
    fi
done

timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the probe"
xdotool key Escape
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status"
echo "PASS"
