# Drives a running ombrix-demo with real X input, for the reliability scripts under tools/.
# Source it, then call driver_start with the command to run (the demo, or the demo under a
# tool) from inside a copy of data/. Needs xdotool, ImageMagick's import and python3.

driver_title="Demo Game - Ombrix Engine"
driver_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
driver_screen="$driver_root/tests/e2e/screen.py"
driver_work=""
driver_pid=""
driver_wid=""
driver_status=""

driver_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# driver_start LIMIT COMMAND...: starts COMMAND in the background, stdout and stderr to
# stdout.txt and stderr.txt, and waits up to LIMIT seconds for its window (not at all for 0).
driver_start() {
    local limit="$1"
    shift
    "$@" >stdout.txt 2>stderr.txt &
    driver_pid=$!
    if ((limit == 0)); then
        return
    fi
    driver_wid="$(timeout "$limit" xdotool search --sync --name "$driver_title" | head -n 1)" ||
        driver_fail "no window \"$driver_title\" within ${limit}s"
}

driver_alive() { kill -0 "$driver_pid" 2>/dev/null; }

driver_click() {
    xdotool mousemove --window "$driver_wid" --sync "$1" "$2"
    xdotool click 1
}

driver_key() {
    xdotool windowfocus --sync "$driver_wid"
    xdotool key "$1"
}

driver_shot() { import -window "$driver_wid" -depth 8 ppm:"$1"; }

# driver_screen_holds CHECK...: one screenshot; true when tests/e2e/screen.py holds every check.
driver_screen_holds() {
    local shot
    shot="$(mktemp --suffix=.ppm)"
    local holds=0
    if driver_shot "$shot" 2>/dev/null && python3 "$driver_screen" look "$shot" "$@" >/dev/null; then
        cp "$shot" last-screen.ppm
    else
        holds=1
    fi
    rm -f "$shot"
    return "$holds"
}

# driver_wait_screen LIMIT CHECK...: screenshots until tests/e2e/screen.py holds every check.
driver_wait_screen() {
    local limit="$1"
    shift
    local deadline=$(($(date +%s) + limit))
    while true; do
        driver_alive || driver_fail "the demo ended while waiting for $*"
        if driver_screen_holds "$@"; then
            return 0
        fi
        (($(date +%s) < deadline)) || driver_fail "no screen with $* within ${limit}s"
        sleep 0.5
    done
}

# The log's lines without their time stamps.
driver_log() { sed -E 's/^\[[0-9:]{8}\]//' ombrix.log; }

driver_wait_log() {
    local deadline=$(($(date +%s) + $1))
    until driver_log | grep -xF "$2" >/dev/null; do
        driver_alive || driver_fail "the demo ended while waiting for the line \"$2\""
        (($(date +%s) < deadline)) || driver_fail "no log line \"$2\" within $1 s"
        sleep 0.2
    done
}

# The centres of the circles that the Pick phase offers, one "x y" per line.
driver_choices() { python3 "$driver_screen" centres last-screen.ppm choice; }

# driver_await LIMIT: waits up to LIMIT seconds for the demo to end and sets driver_status to
# its exit status, or to "running". Not to be called in a subshell, which cannot wait for it.
driver_await() {
    local waited=0
    while driver_alive && ((waited < $1 * 10)); do
        sleep 0.1
        waited=$((waited + 1))
    done
    if driver_alive; then
        driver_status="running"
        return
    fi
    driver_status=0
    wait "$driver_pid" || driver_status=$?
    driver_pid=""
}

# driver_stop LIMIT: SIGTERM, then driver_await; a demo that does not end is killed ("hung").
driver_stop() {
    kill -TERM "$driver_pid"
    driver_await "$1"
    if [[ "$driver_status" == running ]]; then
        kill -KILL "$driver_pid"
        driver_status="hung"
    fi
}

# Kills a demo still running when the calling script ends.
driver_cleanup() {
    if [[ -n "$driver_pid" ]] && driver_alive; then
        kill -KILL "$driver_pid"
    fi
}

# driver_build BUILD TARGET...: configures BUILD (RelWithDebInfo) and builds the TARGETs.
driver_build() {
    local build="$1"
    shift
    cmake -S "$driver_root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$@"
}

# driver_sandbox: a scratch directory, $driver_work, removed with any running demo on exit.
driver_sandbox() {
    driver_work="$(mktemp -d)"
    trap 'driver_cleanup; cd /; rm -rf "$driver_work"' EXIT
}

# driver_fresh_data: a fresh copy of data/ in the scratch directory, made the working directory.
driver_fresh_data() {
    cd /
    rm -rf "$driver_work/run"
    cp -r "$driver_root/data" "$driver_work/run"
    cd "$driver_work/run"
}
