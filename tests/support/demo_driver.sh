# Plays a running demo with real X input, for every script that does (tests/e2e/play.sh and
# the reliability scripts under tools/). Source it: it sets up the scratch run (scratch_run.sh:
# $emulator, $work, $pid), then driver_start starts the demo in a copy of data/ made by
# driver_fresh_data. Needs xdotool, ImageMagick's import and python3.
#
# driver_fail reports and exits; a script that has more to say may define its own after
# sourcing this.

driver_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$driver_root/tests/support/scratch_run.sh"

driver_title="Demo Game - Ombrix Engine"
driver_screen="$driver_root/tests/e2e/screen.py"
# The data/ that each run copies; a test passes the one its build staged.
driver_data="$driver_root/data"
# Seconds that only a hung program or X server takes, however busy the machine.
driver_limit=120
driver_wid=""
driver_status=""
# What screen.py said of the last screenshot.
driver_last=""

driver_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# driver_fresh_data [NAME]: a fresh copy of data/ in $work/NAME (default run), made the working
# directory.
driver_fresh_data() {
    local run="$work/${1:-run}"
    cd /
    rm -rf "$run"
    cp -r "$driver_data" "$run"
    cd "$run"
}

# driver_start LIMIT COMMAND...: starts COMMAND (through $emulator) in the background, its
# output to stdout.txt and stderr.txt, and waits up to LIMIT seconds for its window (not at all
# for 0).
driver_start() {
    local limit="$1"
    shift
    "${emulator[@]}" "$@" >stdout.txt 2>stderr.txt &
    pid=$!
    if ((limit > 0)); then
        driver_window "$limit"
    fi
}

# driver_window LIMIT: the demo's window, once it shows, in $driver_wid.
driver_window() {
    driver_wid="$(window "$1" "$driver_title")" ||
        driver_fail "no window \"$driver_title\" within ${1}s"
}

driver_alive() { kill -0 "$pid" 2>/dev/null; }

driver_click() {
    timeout "$driver_limit" xdotool mousemove --window "$driver_wid" --sync "$1" "$2" ||
        driver_fail "cannot move the pointer"
    xdotool click 1
}

driver_key() {
    timeout "$driver_limit" xdotool windowfocus --sync "$driver_wid" ||
        driver_fail "cannot focus the window"
    xdotool key "$1"
}

# driver_shot: a screenshot of the window in $work/shot.ppm.
driver_shot() { import -window "$driver_wid" -depth 8 ppm:"$work/shot.ppm"; }

# driver_screen_holds CHECK...: one screenshot; true when screen.py finds every check true (see
# tests/e2e/screen.py), false too when the demo has ended.
driver_screen_holds() {
    driver_alive || return 1
    driver_shot 2>/dev/null || return 1
    driver_last="$(python3 "$driver_screen" look "$work/shot.ppm" "$@")"
}

# driver_wait_screen LIMIT CHECK...: screenshots until every check holds. The picture the game has drawn
# stays; only the X server may not have shown it yet.
driver_wait_screen() {
    local deadline=$((SECONDS + $1))
    shift
    until driver_screen_holds "$@"; do
        driver_alive || driver_fail "the demo ended while looking for $*"
        ((SECONDS < deadline)) || driver_fail "no screen with $* within the limit; last: $driver_last"
        # Leaves the machine to the demo, which may be running under Valgrind.
        sleep 0.2
    done
}

# The centres of the circles that the last screenshot's Pick phase offers, one "x y" a line.
driver_choices() { python3 "$driver_screen" centres "$work/shot.ppm" choice; }

# driver_log [DIR]: the lines of DIR/ombrix.log (default the working directory) without their
# time stamps.
driver_log() { sed -E 's/^\[[0-9:]{8}\]//' "${1:-.}/ombrix.log"; }

# driver_wait_log LIMIT LINE: until the log holds LINE.
driver_wait_log() {
    local deadline=$((SECONDS + $1))
    until driver_log | grep -qxF "$2"; do
        driver_alive || driver_fail "the demo ended while waiting for the line \"$2\""
        ((SECONDS < deadline)) || driver_fail "no log line \"$2\" within $1 s"
        sleep 0.1
    done
}

# driver_await LIMIT: waits up to LIMIT seconds for the demo to end and sets driver_status to
# its exit status, or to "running". Not to be called in a subshell, which cannot wait for it.
driver_await() {
    local deadline=$((SECONDS + $1))
    while driver_alive && ((SECONDS < deadline)); do
        sleep 0.1
    done
    if driver_alive; then
        driver_status="running"
        return
    fi
    driver_status=0
    wait "$pid" || driver_status=$?
    pid=""
}

# driver_stop LIMIT: ends the demo as a player would, SIGTERM (Alt+F4 for Windows programs,
# which receive no signals), then driver_await; a demo that does not end is killed ("hung").
driver_stop() {
    if ((${#emulator[@]} > 0)); then
        driver_key alt+F4
    else
        kill -TERM "$pid"
    fi
    driver_await "$1"
    if [[ "$driver_status" == running ]]; then
        kill -KILL "$pid"
        driver_status="hung"
    fi
}

# driver_build BUILD TARGET...: configures BUILD (RelWithDebInfo) and builds the TARGETs.
driver_build() {
    local build="$1"
    shift
    cmake -S "$driver_root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$@"
}
