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
shots="${4:+$(realpath "$4")}"
launch="[INFO] Launching Mini-Game: Hidden"
start="$PWD"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/demo_driver.sh"
driver_data="$(realpath "$3")"
limit=$driver_limit
# The engine's step, in milliseconds.
step=5

driver_fail() {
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

keep() {
    if [[ -n "$shots" ]]; then
        convert "$work/shot.ppm" "$shots/$1.png"
    fi
}

see() {
    driver_wait_screen "$limit" "$@"
    echo "   $driver_last"
}

# advance_to MILLISECONDS: moves the paced game's clock there and waits until the game says
# that it has drawn and swapped the frame of that time.
clock=0
advance_to() {
    clock="$1"
    # In a subshell, so that a game that is gone fails the run instead of killing this shell.
    (echo "$clock" >&3) 2>/dev/null || driver_fail "the game is gone before ${clock} ms"
    local told
    while read -r -t "$limit" told <&4; do
        [[ "${told%$'\r'}" == "$clock" ]] && return 0
    done
    driver_fail "the game did not reach ${clock} ms"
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
        if driver_screen_holds "$@"; then
            echo "   at ${clock} ms: $driver_last"
            return 0
        fi
        driver_alive || driver_fail "the demo ended while looking for $*"
    done
    driver_fail "no screen with $* up to ${clock} ms; last: $driver_last"
}

# end_run: ends the demo as a player would and checks that it ended normally.
end_run() {
    echo "-- the player ends the run"
    driver_stop "$limit"
    [[ "$driver_status" == 0 ]] || driver_fail "exit status $driver_status at the end"
}

# clean_log: one launch line, no error.
clean_log() {
    local launches
    launches="$(driver_log | grep -cxF "$launch" || true)"
    ((launches == 1)) || driver_fail "$launches launch lines for one click"
    if driver_log | grep -E '^\[(ERROR|FATAL)\]'; then
        driver_fail "errors in the log"
    fi
}

echo "== the game, paced"
driver_fresh_data run-paced
convert splash.png -depth 8 ppm:"$work/splash.ppm"
mkfifo "$work/clock-in" "$work/clock-out"
"${emulator[@]}" "$paced" <"$work/clock-in" >"$work/clock-out" 2>stderr.txt &
pid=$!
exec 3>"$work/clock-in" 4<"$work/clock-out"
driver_window "$limit"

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
driver_key F2
step_until $step 1000 "overlay>=40"
keep overlay
driver_key F2
step_until $step 1000 "overlay=0"

echo "-- a left click on \"Hidden\""
driver_click 260 300
driver_wait_log "$limit" "$launch"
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
read -r x y <<<"$(driver_choices)"
driver_click "$x" "$y"

echo "-- Result: the targets in red, the pick marked"
step_until $step 1000 "choice=0" "white>=50" "red>=1"
keep hidden-result

end_run
exec 3>&- 4<&-
clean_log

echo "== the real program"
driver_fresh_data run
driver_start "$limit" "$demo"
echo "-- the menu after the splash"
see "caption>=100" "credit>=500"
echo "-- a left click on \"Hidden\""
driver_click 260 300
driver_wait_log "$limit" "$launch"
end_run
clean_log

echo "== the real program without splash.png"
driver_fresh_data run-nosplash
rm splash.png
status=0
timeout "$limit" "${emulator[@]}" "$demo" >stdout.txt 2>stderr.txt || status=$?
((status != 0 && status != 124)) || driver_fail "exit status $status without splash.png"
# Windows' text streams end the line with CR LF.
tr -d '\r' <stderr.txt | grep -qxF "Sprite texture can't be null!" || driver_fail "no reason on stderr"
after="$(driver_log | grep -A1 -xF "[ERROR] Unable to load texture: splash.png. Reason: no such file" |
    sed -n 2p)"
[[ "$after" == "[FATAL] Sprite texture can't be null!" ]] || driver_fail "the log lacks the two failure lines"

echo "PASS"
