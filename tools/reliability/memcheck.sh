#!/usr/bin/env bash
# Runs ombrix-demo under Valgrind's memcheck through one scripted session: the splash, the
# menu, a click on "Hidden", a click in each phase of the mini-game, F2 twice, then SIGTERM.
# Fails on any invalid read or write, any definite leak, or an exit status other than 0.
# Reports of the GL driver and the X libraries are suppressed by tools/memcheck.supp.
#
#   tools/reliability/memcheck.sh [OUT_DIR]        (default build-reliability/memcheck)
#
# Runs under xvfb-run when there is no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/platform/xvfb.sh"
xvfb_reexec 1024x768x24 "$0" "$@"
build="$root/build-reliability"
out="$(realpath -m "${1:-$build/memcheck}")"

source "$root/tests/support/demo_driver.sh"
driver_build "$build" ombrix-demo
driver_fresh_data
mkdir -p "$out"

export SDL_AUDIODRIVER=dummy
# llvmpipe draws on the calling thread, which keeps Valgrind's serialised threads out of it.
export LP_NUM_THREADS=0
started="$(date +%s)"
driver_start 600 valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite --keep-debuginfo=yes --num-callers=40 -s \
    --suppressions="$root/tools/reliability/memcheck.supp" --gen-suppressions=all \
    --log-file="$out/memcheck.log" "$build/demo/ombrix-demo"

echo "-- the splash, then the menu"
driver_wait_screen 1500 "caption>=100" "credit>=500"
echo "-- F2 on, a click on \"Hidden\""
driver_key F2
driver_click 260 300
driver_wait_log 900 "[INFO] Launching Mini-Game: Hidden"
launched="$(date +%s)"
echo "-- a click in Show"
driver_wait_screen 900 "red>=1"
driver_click 400 300
echo "-- a click in Move"
while (($(date +%s) < launched + 9)); do sleep 0.5; done
driver_click 100 100
echo "-- a click on a circle in Pick"
driver_wait_screen 900 "choice=16"
read -r x y <<<"$(driver_choices | head -n 1)"
driver_click "$x" "$y"
echo "-- a click in Result, F2 off"
driver_wait_screen 900 "choice=0" "white>=50"
driver_click 400 300
driver_key F2
sleep 2

echo "-- SIGTERM"
driver_stop 900
status="$driver_status"
elapsed=$(($(date +%s) - started))
[[ "$status" == 0 ]] || driver_fail "exit status $status after SIGTERM"

log="$out/memcheck.log"
errors="$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)"
invalid="$(grep -cE '== (Invalid (read|write|free)|Mismatched free|Conditional jump|Use of uninitialised|Syscall param)' "$log" || true)"
field() { sed -n "s/.*$1: *\([0-9,]*\) bytes in \([0-9,]*\) blocks.*/\1 bytes in \2 blocks/p" "$log" | tail -n 1; }
{
    echo "session: ${elapsed} s under memcheck, exit status $status"
    echo "errors (ERROR SUMMARY, after suppressions): $errors"
    echo "invalid reads/writes/frees, uninitialised uses: $invalid"
    echo "definitely lost: $(field 'definitely lost')"
    echo "indirectly lost: $(field 'indirectly lost')"
    echo "possibly lost: $(field 'possibly lost')"
    echo "still reachable: $(field 'still reachable')"
    echo "suppressed: $(sed -n 's/.*suppressed: *\([0-9,]*\) bytes in \([0-9,]*\) blocks.*/\1 bytes in \2 blocks/p' "$log" | tail -n 1)"
    echo "suppressions used:"
    sed -n '/used_suppression:/s/^.*used_suppression: *//p' "$log" | sed 's/^/  /'
} | tee "$out/summary.txt"
cp ombrix.log "$out/ombrix.log"
((errors == 0 && invalid == 0)) || driver_fail "memcheck reported errors; see $log"
echo "PASS"
