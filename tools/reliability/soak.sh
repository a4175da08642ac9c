#!/usr/bin/env bash
# Soaks ombrix-demo: after the menu and a click on "Hidden", random clicks, mouse motion and F2
# presses for SECONDS, from a fixed seed. Samples the resident set every 10 s. Fails when it
# grows by more than 1 MB after the first minute, when the log holds an Error or Fatal line,
# or when SIGTERM does not end the run with status 0.
#
#   tools/reliability/soak.sh [SECONDS] [OUT_DIR]   (default 600 and build-reliability/soak: rss.csv,
#                                        rss.png, summary.txt, ombrix.log)
#
# Runs under xvfb-run when there is no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/platform/xvfb.sh"
xvfb_reexec 1024x768x24 "$0" "$@"
seconds="${1:-600}"
build="$root/build-reliability"
out="$(realpath -m "${2:-$build/soak}")"
growthLimitKb=1024

source "$root/tests/support/demo_driver.sh"
driver_build "$build" ombrix-demo
driver_fresh_data
mkdir -p "$out"

export SDL_AUDIODRIVER=dummy
driver_start 30 "$build/demo/ombrix-demo"
started="$(date +%s)"
driver_wait_screen 30 "caption>=100" "credit>=500"
driver_click 260 300
driver_wait_log 10 "[INFO] Launching Mini-Game: Hidden"

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }

RANDOM=20261215
echo "seconds,rss_kb" >"$out/rss.csv"
clicks=0 moves=0 presses=0
next=0
while true; do
    now=$(($(date +%s) - started))
    ((now <= seconds)) || break
    driver_alive || driver_fail "the demo ended after ${now} s"
    if ((now >= next)); then
        echo "$next,$(rss)" >>"$out/rss.csv"
        next=$((next + 10))
    fi
    x=$((RANDOM % 800)) y=$((RANDOM % 600))
    case $((RANDOM % 10)) in
    0) driver_key F2 && presses=$((presses + 1)) ;;
    1 | 2 | 3) driver_click "$x" "$y" && clicks=$((clicks + 1)) ;;
    *) xdotool mousemove --window "$driver_wid" "$x" "$y" && moves=$((moves + 1)) ;;
    esac
    sleep 0.1
done

driver_stop 10
status="$driver_status"
cp ombrix.log "$out/ombrix.log"
baseline="$(awk -F, '$1 == 60 { print $2 }' "$out/rss.csv")"
peak="$(awk -F, 'NR > 1 && $1 >= 60 && $2 > max { max = $2 } END { print max }' "$out/rss.csv")"
growth=$((peak - baseline))
bad="$(grep -cE '^\[[0-9:]{8}\]\[(ERROR|FATAL)\]' ombrix.log || true)"
{
    echo "soak: ${seconds} s, ${clicks} clicks, ${moves} moves, ${presses} F2 presses (seed 20261215)"
    echo "resident set at 60 s: ${baseline} kB; highest after: ${peak} kB; growth: ${growth} kB (limit ${growthLimitKb} kB)"
    echo "log: $(wc -l <ombrix.log) lines, ${bad} at Error or Fatal"
    echo "exit status after SIGTERM: $status"
} | tee "$out/summary.txt"
"$root/tools/reliability/plot_rss.py" "$out/rss.csv" "$out/rss.png"

((growth <= growthLimitKb)) || driver_fail "the resident set grew by ${growth} kB after the first minute"
((bad == 0)) || driver_fail "Error or Fatal lines in the log"
[[ "$status" == 0 ]] || driver_fail "exit status $status after SIGTERM"
echo "PASS"
