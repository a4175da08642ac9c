#!/usr/bin/env bash
# Runtime faults against ombrix-demo, each in a fresh copy of data/:
#  - the log file removed or made unwritable while the demo runs, or every write to it failing:
#    the game goes on, lines are lost silently, SIGTERM still ends it with status 0; a named
#    pipe as log file: the reason on stderr and status 1 at once;
#  - each of the eleven images and the font missing: the failure the game gives that file, and
#    where nothing handles it, a reason on stderr and a non-zero exit status, never a signal.
# Where a target must be clicked, the demo's mini-game is seeded (ombrix-demo-seeded) and its
# targets replayed (ombrix-hidden-targets).
#
#   tools/reliability/faults.sh [OUT_DIR]     (default build-reliability/faults: faults.md, one row a case)
#
# Runs under xvfb-run when there is no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/platform/xvfb.sh"
xvfb_reexec 1024x768x24 "$0" "$@"
build="$root/build-reliability"
out="$(realpath -m "${1:-$build/faults}")"

source "$root/tests/support/demo_driver.sh"
driver_build "$build" ombrix-demo ombrix-demo-seeded ombrix-hidden-targets
demo="$build/demo/ombrix-demo"
seed=4242
targets="$("$build/tests/ombrix-hidden-targets" "$seed")"
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

table="$out/faults.md"
{
    echo "| Fault | Log ends with | stderr | Exit status | Verdict |"
    echo "|---|---|---|---|---|"
} >"$table"
failures=0
row() {
    echo "| $1 | $2 | $3 | $4 | $5 |" >>"$table"
    echo "$1: $5"
    [[ "$5" == ok ]] || failures=$((failures + 1))
}

lastLines() { driver_log | tail -n "$1" | sed 's/|/\\|/g' | paste -sd '~' | sed 's/~/<br>/g'; }

# Without the font the menu has no words to recognise it by: give the splash its 3 s instead.
toMenu() {
    if [[ -f fonts/CabinBold.ttf ]]; then
        driver_wait_screen 30 "caption>=100" "credit>=500"
    else
        sleep 6
    fi
}
launch() {
    toMenu
    driver_click 260 300
}

# The Pick screen's circles, and the first of them that is (or is not) the seed's target.
choiceNear() {
    local want="$1" x y tx ty near
    while read -r x y; do
        near=no
        while read -r tx ty; do
            if (((x - tx) * (x - tx) + (y - ty) * (y - ty) < 16 * 16)); then
                near=yes
            fi
        done <<<"$targets"
        if [[ "$near" == "$want" ]]; then
            echo "$x $y"
            return
        fi
    done <<<"$(driver_choices)"
    driver_fail "no circle on the Pick screen is $([[ $want == yes ]] || echo "not ")the replayed target"
}

logFault() {
    local name="$1" act="$2"
    driver_fresh_data
    driver_start 30 "$demo"
    toMenu
    eval "$act"
    driver_click 260 300
    sleep 2
    local alive=no
    driver_alive && alive=yes
    driver_key F2
    local overlay=no tries
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        if driver_screen_holds "overlay>=40"; then
            overlay=yes
            break
        fi
        sleep 0.5
    done
    driver_stop 10
    local status="$driver_status"
    local verdict=ok
    [[ "$alive" == yes && "$overlay" == yes && "$status" == 0 ]] || verdict="FAILED"
    local lines="none"
    [[ -f ombrix.log ]] && lines="$(lastLines 1)"
    row "$name" "$lines" "$(head -c 200 stderr.txt | paste -sd ' ')" "$status" "$verdict"
}

echo "== the log file"
logFault "ombrix.log removed while running (game still draws, F2 overlay shown)" "rm ombrix.log"
logFault "ombrix.log made mode 000 while running (the open stream keeps writing)" "chmod 000 ombrix.log"
# Every write fails (ENOSPC) from the first line on: the demo must not notice.
driver_fresh_data
ln -s /dev/full ombrix.log
driver_start 30 "$demo"
toMenu
driver_click 260 300
sleep 2
alive=no
driver_alive && alive=yes
driver_stop 10
verdict=ok
[[ "$alive" == yes && "$driver_status" == 0 ]] || verdict="FAILED"
row "ombrix.log a link to /dev/full (every write fails)" "nothing written" \
    "$(head -c 200 stderr.txt | paste -sd ' ')" "$driver_status" "$verdict"

# A pipe nobody reads: the log cannot be opened, so the program says so and stops at once.
driver_fresh_data
mkfifo ombrix.log
driver_start 0 "$demo"
driver_await 15
verdict=ok
[[ "$driver_status" == 1 ]] || verdict="FAILED"
grep -qxF "LOGGER: Unable to open an output stream." stderr.txt || verdict="FAILED: no reason on stderr"
row "ombrix.log a named pipe before the start" "nothing written" \
    "$(head -c 200 stderr.txt | paste -sd ' ')" "$driver_status" "$verdict"

# missing FILE STAGE EXPECTED_LAST_LINES...: STAGE is how far the player gets before the file
# is needed; the log must end with the expected lines, in order.
missing() {
    local file="$1" stage="$2"
    shift 2
    driver_fresh_data
    rm "$file"
    if [[ "$stage" == found || "$stage" == wrong ]]; then
        driver_start 30 "$build/tests/ombrix-demo-seeded" "$seed"
    elif [[ "$stage" == start ]]; then
        driver_start 0 "$demo"
    else
        driver_start 30 "$demo"
    fi
    local reason=""
    case "$stage" in
    start | menu) driver_await 30 ;;
    click)
        launch
        driver_await 30
        ;;
    pick)
        launch
        driver_await 60
        ;;
    found | wrong)
        launch
        driver_wait_screen 40 "choice=16"
        read -r x y <<<"$(choiceNear "$([[ $stage == found ]] && echo yes || echo no)")"
        driver_click "$x" "$y"
        driver_await 30
        ;;
    play)
        launch
        driver_wait_log 10 "[INFO] Launching Mini-Game: Hidden"
        driver_key F2
        sleep 3
        driver_stop 10
        ;;
    esac
    local status="$driver_status"
    local n=$#
    local tail=""
    if ((n > 0)); then
        tail="$(driver_log | tail -n "$n")"
    fi
    local verdict=ok
    if [[ "$stage" == play ]]; then
        [[ "$status" == 0 ]] || verdict="FAILED: status $status"
        if [[ $n -gt 0 ]]; then
            [[ "$(driver_log | grep -E '^\[(ERROR|FATAL)\]')" == "$(printf '%s\n' "$@")" ]] ||
                verdict="FAILED: unexpected error lines"
        elif driver_log | grep -E '^\[(ERROR|FATAL)\]' >/dev/null; then
            verdict="FAILED: error lines"
        fi
    else
        [[ "$tail" == "$(printf '%s\n' "$@")" ]] || verdict="FAILED: log ends otherwise"
        reason="${!n#\[FATAL\] }"
        grep -qxF "$reason" stderr.txt || verdict="FAILED: no reason on stderr"
        [[ "$status" != running ]] || verdict="FAILED: still running"
        [[ "$status" != 0 && "$status" -lt 128 ]] 2>/dev/null || verdict="FAILED: status $status"
    fi
    row "\`$file\` missing ($stage)" "$(lastLines $((n > 0 ? n : 1)))" \
        "$(head -c 200 stderr.txt | paste -sd ' ')" "$status" "$verdict"
}

echo "== one file missing"
null="[FATAL] Sprite texture can't be null!"
unable="[ERROR] Unable to load texture:"
gone=". Reason: no such file"
missing images/icon.png play
missing splash.png start "$unable splash.png$gone" "$null"
missing images/menu.png menu "$unable images/menu.png$gone" "$null"
missing images/minigame.png menu "$unable images/minigame.png$gone" \
    "[FATAL] Missing mini-game background image. Can't continue."
missing images/hidden.png menu "$unable images/hidden.png$gone" "$null"
missing images/hidden/background.png click "$unable images/hidden/background.png$gone" "$null"
missing images/hidden/black.png click "$unable images/hidden/black.png$gone" "$null"
missing images/hidden/red.png click "$unable images/hidden/red.png$gone" "$null"
missing images/hidden/choice.png pick "$unable images/hidden/choice.png$gone" "$null"
missing images/hidden/correct.png found "$unable images/hidden/correct.png$gone" "$null"
missing images/hidden/incorrect.png wrong "$unable images/hidden/incorrect.png$gone" "$null"
font="[ERROR] Error loading font file: cannot open resource. File: \"fonts/CabinBold.ttf\"$gone"
missing fonts/CabinBold.ttf play "$font" "$font"

echo "== $((failures)) failed; table in $table"
cat "$table"
((failures == 0))
