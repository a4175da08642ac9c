#!/usr/bin/env bash
# Plays the demo end to end on the current X display with real X input.
#
#   [OMBRIX_EMULATOR=wine] play.sh OMBRIX_DEMO OMBRIX_DEMO_PACED DATA_DIR [SCREENSHOT_DIR]
#
# First the game on a clock that this script moves (OMBRIX_DEMO_PACED, tests/e2e/paced_demo.cpp,
# its mini-game's seed fixed): the splash up to its 600th step, the menu, F2, a click on
# "Hidden", the mini-game's four phases, each looked at while the game stands still, so that a
# busy machine only makes the run slower. Then the real program, on the real clock: its menu, a
# click on "Hidden", and SIGTERM. Last, the real program once more without "splash.png", which
# must fail as it should. No step waits for a time; each limit below only ends a hung run.
#
# With SCREENSHOT_DIR it keeps one PNG of each screen of the paced game there. With
# OMBRIX_EMULATOR it runs Windows builds through that command (Wine), and ends runs with Alt+F4
# instead of SIGTERM, which Windows programs do not receive. Needs xdotool, ImageMagick and
# python3.
set -euo pipefail

demo="$(realpath "$1")"
paced="$(realpath "$2")"
data="$(realpath "$3")"
shots="${4:+$(realpath "$4")}"
screen="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screen.py"
title="Demo Game - Ombrix Engine"
launch="[INFO] Launching Mini-Game: Hidden"
start="$PWD"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

# Seconds that only a hung program or X server takes, however busy the machine.
limit=120
# The engine's step, in milliseconds.
step=5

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

log_lines() { sed -E 's/^\[[0-9:]{8}\]//' "$1/ombrix.log"; }

shot() { import -window "$wid" -depth 8 ppm:"$work/shot.ppm"; }

keep() {
    if [[ -n "$shots" ]]; then
        convert "$work/shot.ppm" "$shots/$1.png"
    fi
}

# holds [REFERENCE] CHECK...: one screenshot; true when screen.py finds every check true.
holds() {
    kill -0 "$pid" 2>/dev/null || fail "the demo ended while looking for $*"
    shot
    last="$(python3 "$screen" look "$work/shot.ppm" "$@")"
}

# see [REFERENCE] CHECK...: screenshots until every check holds. The picture the game has drawn
# stays; only the X server may not have shown it yet.
see() {
    local deadline=$((SECONDS + limit))
    until holds "$@"; do
        ((SECONDS < deadline)) || fail "no screen with $* within ${limit}s; last: $last"
    done
    echo "   $last"
}

# advance_to MILLISECONDS: moves the paced game's clock there and waits until the game says
# that it has drawn and swapped the frame of that time.
clock=0
advance_to() {
    clock="$1"
    # In a subshell, so that a game that is gone fails the run instead of killing this shell.
    (echo "$clock" >&3) 2>/dev/null || fail "the game is gone before ${clock} ms"
    local told
    while read -r -t "$limit" told <&4; do
        [[ "${told%$'\r'}" == "$clock" ]] && return 0
    done
    fail "the game did not reach ${clock} ms"
}

# show MILLISECONDS: the frame of that time on the screen, or the next one. Mesa's software
# rasteriser puts a frame on the X server's screen when the next one is swapped, and a game
# standing still swaps none: so the game goes one step further, and what is looked at must be
# alike at both.
show() {
    advance_to "$1"
    advance_to $(($1 + step))
}

# step_until STRIDE MILLISECONDS CHECK...: moves the clock on by STRIDE at a time, at most
# MILLISECONDS in all, until the screen holds every check: for what a frame shows after an X
# event, which reaches the game at a time of its own, and for moving circles that may touch.
step_until() {
    local stride="$1" until=$((clock + $2))
    shift 2
    while ((clock < until)); do
        advance_to $((clock + stride))
        if holds "$@"; then
            echo "   at ${clock} ms: $last"
            return 0
        fi
    done
    fail "no screen with $* up to ${clock} ms; last: $last"
}

wait_for_log() {
    local deadline=$((SECONDS + limit))
    until log_lines "$1" | grep -qxF "$2"; do
        ((SECONDS < deadline)) || fail "no log line \"$2\" within ${limit}s"
        sleep 0.1
    done
}

# window: the demo's window, once it is shown.
window() {
    timeout "$limit" xdotool search --sync --onlyvisible --name "$title" | head -n 1
}

click() {
    timeout "$limit" xdotool mousemove --window "$wid" --sync "$1" "$2" ||
        fail "cannot move the pointer"
    xdotool click 1
}

ending=SIGTERM
if ((${#emulator[@]} > 0)); then
    ending=Alt+F4
fi

# end_run: ends the demo as a player would and checks that it ended normally.
end_run() {
    echo "-- $ending ends the run normally"
    if [[ "$ending" == SIGTERM ]]; then
        kill -TERM "$pid"
    else
        timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
        xdotool key alt+F4
    fi
    local status=0
    wait "$pid" || status=$?
    pid=""
    ((status == 0)) || fail "exit status $status after $ending"
}

# clean_log RUN: one launch line, no error.
clean_log() {
    local launches
    launches="$(log_lines "$1" | grep -cxF "$launch" || true)"
    ((launches == 1)) || fail "$launches launch lines for one click"
    if log_lines "$1" | grep -E '^\[(ERROR|FATAL)\]'; then
        fail "errors in the log"
    fi
}

echo "== the game, paced"
cp -r "$data" "$work/run-paced"
convert "$data/splash.png" -depth 8 ppm:"$work/splash.ppm"
cd "$work/run-paced"
mkfifo "$work/clock-in" "$work/clock-out"
"${emulator[@]}" "$paced" <"$work/clock-in" >"$work/clock-out" 2>stderr.txt &
pid=$!
exec 3>"$work/clock-in" 4<"$work/clock-out"
wid="$(window)" && [[ -n "$wid" ]] || fail "no window \"$title\""

echo "-- the splash from the first step to the 600th, at 3 s"
step_until $step 1000 "$work/splash.ppm" "diff<=2"
keep splash
show 2990
see "$work/splash.ppm" "diff<=2"

echo "-- the menu from the next step"
show 3005
see "caption>=100" "credit>=500"
keep menu

echo "-- F2 switches the overlay on and off"
# A second of frames first, so that the overlay has a frame rate to show.
while ((clock < 4005)); do
    advance_to $((clock + step))
done
timeout "$limit" xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
xdotool key F2
step_until $step 1000 "overlay>=40"
keep overlay
xdotool key F2
step_until $step 1000 "overlay=0"

echo "-- a left click on \"Hidden\""
click 260 300
wait_for_log . "$launch"
shown=$((clock + step))

echo "-- Show: sixteen circles, one of them red, for five seconds"
show $shown
see "red=1" "dark=15" "choice=0"
keep hidden-show
show $((shown + 4900))
see "red=1" "dark=15" "choice=0"

echo "-- Move: sixteen black circles for ten seconds"
advance_to $((shown + 5100))
step_until 100 9700 "red=0" "dark=16" "choice=0"
keep hidden-move

echo "-- Pick: sixteen circles to choose from"
show $((shown + 15100))
see "choice=16"
keep hidden-pick
centres="$(python3 "$screen" centres "$work/shot.ppm" choice)"
read -r x y <<<"$centres"
click "$x" "$y"

echo "-- Result: the targets in red, the pick marked"
step_until $step 1000 "choice=0" "white>=50" "red>=1"
keep hidden-result

end_run
exec 3>&- 4<&-
clean_log .

echo "== the real program"
cp -r "$data" "$work/run"
cd "$work/run"
"${emulator[@]}" "$demo" >stdout.txt 2>stderr.txt &
pid=$!
wid="$(window)" && [[ -n "$wid" ]] || fail "no window \"$title\""
echo "-- the menu after the splash"
see "caption>=100" "credit>=500"
echo "-- a left click on \"Hidden\""
click 260 300
wait_for_log . "$launch"
end_run
clean_log .

echo "== the real program without splash.png"
cp -r "$data" "$work/run-nosplash"
rm "$work/run-nosplash/splash.png"
cd "$work/run-nosplash"
status=0
timeout "$limit" "${emulator[@]}" "$demo" >stdout.txt 2>stderr.txt || status=$?
((status != 0 && status != 124)) || fail "exit status $status without splash.png"
# Windows' text streams end the line with CR LF.
tr -d '\r' <stderr.txt | grep -qxF "Sprite texture can't be null!" || fail "no reason on stderr"
after="$(log_lines . | grep -A1 -xF "[ERROR] Unable to load texture: splash.png. Reason: no such file" |
    sed -n 2p)"
[[ "$after" == "[FATAL] Sprite texture can't be null!" ]] || fail "the log lacks the two failure lines"

echo "PASS"
