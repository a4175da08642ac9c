#!/usr/bin/env bash
# Plays the demo end to end on the current X display with real X input: the splash, the menu,
# a click on "Hidden", the mini-game's four phases, F2, and SIGTERM. Then starts it once more
# without "splash.png" and checks that it fails as it should.
#
#   [OMBRIX_EMULATOR=wine] play.sh OMBRIX_DEMO DATA_DIR [SCREENSHOT_DIR]
#
# With SCREENSHOT_DIR it keeps one PNG of each screen it checked there. With OMBRIX_EMULATOR it
# runs a Windows build through that command (Wine), and ends the run with Alt+F4 instead of
# SIGTERM, which Windows programs do not receive. Needs xdotool, ImageMagick and python3.
set -euo pipefail

demo="$(realpath "$1")"
data="$(realpath "$2")"
shots="${3:+$(realpath "$3")}"
screen="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen.py"
title="Demo Game - Ombrix Engine"
launch="[INFO] Launching Mini-Game: Hidden"
start="$PWD"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

log_lines() { sed -E 's/^\[[0-9:]{8}\]//' "$1/ombrix.log"; }

fail() {
    echo "FAIL: $*" >&2
    if [[ -f "$work/shot.ppm" ]] && convert "$work/shot.ppm" "$start/ombrix-demo-e2e-failure.png"; then
        echo "last screenshot: $start/ombrix-demo-e2e-failure.png" >&2
    fi
    for run in "$work"/run*; do
        if [[ -f "$run/ombrix.log" ]]; then
            echo "--- $(basename "$run")/ombrix.log" >&2
            cat "$run/ombrix.log" >&2
        fi
        if [[ -s "$run/stderr.txt" ]]; then
            echo "--- $(basename "$run") stderr" >&2
            cat "$run/stderr.txt" >&2
        fi
    done
    exit 1
}

now() { date +%s%3N; }

shot() { import -window "$wid" -depth 8 ppm:"$work/shot.ppm"; }

keep() {
    if [[ -n "$shots" ]]; then
        convert "$work/shot.ppm" "$shots/$1.png"
    fi
}

# wait_for SECONDS REFERENCE CHECK...: screenshots until screen.py finds every check true.
wait_for() {
    local limit="$1" reference="$2"
    shift 2
    local deadline
    deadline="$(($(date +%s) + limit))"
    while true; do
        kill -0 "$pid" 2>/dev/null || fail "the demo ended while waiting for $*"
        shot
        if last="$(python3 "$screen" look "$work/shot.ppm" $reference "$@")"; then
            echo "   $last"
            return 0
        fi
        (($(date +%s) < deadline)) || fail "no screen with $* within ${limit}s; last: $last"
        sleep 0.2
    done
}

wait_for_log() {
    local deadline
    deadline="$(($(date +%s) + $1))"
    until log_lines "$work/run" | grep -qxF "$2"; do
        (($(date +%s) < deadline)) || fail "no log line \"$2\" within $1 s"
        sleep 0.1
    done
}

click() {
    timeout 5 xdotool mousemove --window "$wid" --sync "$1" "$2" || fail "cannot move the pointer"
    xdotool click 1
}

echo "== a whole run"
cp -r "$data" "$work/run"
convert "$data/splash.png" -depth 8 ppm:"$work/splash.ppm"
cd "$work/run"
"${emulator[@]}" "$demo" >stdout.txt 2>stderr.txt &
pid=$!
wid="$(timeout 20 xdotool search --sync --name "$title" | head -n 1)" || fail "no window \"$title\""

# The splash shows for three seconds, about as long as a few looks at the screen take on a busy
# machine: until the menu shows, screenshots are taken as fast as they come, named by the time
# they were taken, and looked at afterwards.
record() {
    while [[ ! -e "$work/menu-seen" ]] && kill -0 "$pid" 2>/dev/null; do
        import -window "$wid" -depth 8 ppm:"$work/early-$(now).ppm" 2>/dev/null || true
    done
}
record &
recorder=$!

echo "-- the menu after three seconds"
wait_for 40 "" "caption>=100" "credit>=500"
menuSeen="$(now)"
touch "$work/menu-seen"
wait "$recorder"
keep menu

echo "-- the splash before it"
splashSeen=""
for early in "$work"/early-*.ppm; do
    if python3 "$screen" look "$early" "$work/splash.ppm" "diff<=2" >/dev/null; then
        splashSeen="$(basename "$early" .ppm)"
        splashSeen="${splashSeen#early-}"
        cp "$early" "$work/shot.ppm"
        break
    fi
done
[[ -n "$splashSeen" ]] || fail "no screen with the splash before the menu"
keep splash
elapsed="$((menuSeen - splashSeen))"
echo "   menu ${elapsed} ms after the splash was first seen"
((elapsed >= 1000)) || fail "the menu came after only ${elapsed} ms of splash"

echo "-- a left click on \"Hidden\""
click 260 300
wait_for_log 5 "$launch"

echo "-- Show: sixteen circles, one of them red"
wait_for 10 "" "red=1" "dark=15" "choice=0"
keep hidden-show

echo "-- F2 switches the overlay on and off"
timeout 5 xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
xdotool key F2
wait_for 5 "" "overlay>=40"
keep overlay
xdotool key F2
wait_for 5 "" "overlay=0"

echo "-- Move: sixteen black circles"
wait_for 12 "" "red=0" "dark=16" "choice=0"
keep hidden-move

echo "-- Pick: sixteen circles to choose from"
wait_for 15 "" "choice=16"
keep hidden-pick
centres="$(python3 "$screen" centres "$work/shot.ppm" choice)"
read -r x y <<<"$centres"
click "$x" "$y"

echo "-- Result: the targets in red, the pick marked"
wait_for 5 "" "choice=0" "white>=50" "red>=1"
keep hidden-result

ending=SIGTERM
if ((${#emulator[@]} > 0)); then
    ending=Alt+F4
fi
echo "-- $ending ends the run normally"
if [[ "$ending" == SIGTERM ]]; then
    kill -TERM "$pid"
else
    timeout 5 xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
    xdotool key alt+F4
fi
status=0
wait "$pid" || status=$?
pid=""
((status == 0)) || fail "exit status $status after $ending"
launches="$(log_lines "$work/run" | grep -cxF "$launch" || true)"
((launches == 1)) || fail "$launches launch lines for one click"
if log_lines "$work/run" | grep -E '^\[(ERROR|FATAL)\]'; then
    fail "errors in the log"
fi

echo "== a run without splash.png"
cp -r "$data" "$work/run-nosplash"
rm "$work/run-nosplash/splash.png"
cd "$work/run-nosplash"
status=0
timeout 30 "${emulator[@]}" "$demo" >stdout.txt 2>stderr.txt || status=$?
((status != 0 && status != 124)) || fail "exit status $status without splash.png"
# Windows' text streams end the line with CR LF.
tr -d '\r' <stderr.txt | grep -qxF "Sprite texture can't be null!" || fail "no reason on stderr"
after="$(log_lines . | grep -A1 -xF "[ERROR] Unable to load texture: splash.png. Reason: no such file" |
    sed -n 2p)"
[[ "$after" == "[FATAL] Sprite texture can't be null!" ]] || fail "the log lacks the two failure lines"

echo "PASS"
