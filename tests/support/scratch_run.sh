# Sourced by the scripts that start a program on the X display: OMBRIX_EMULATOR as the command
# that runs it (Wine for a Windows build), a scratch folder in $work, and on exit, however the
# script ends, the program in $pid killed and the folder removed. Under tools/platform/wine_run.sh, $pid
# is that script and its child wine-run.exe takes the program with it when killed: the child
# goes first. The program runs in $run (by default $work/run); fail ends the script with a
# message and what the program wrote there; window finds the program's window.
emulator=()
read -ra emulator <<<"${OMBRIX_EMULATOR:-}"
work="$(mktemp -d)"
pid=""
cleanup_scratch_run() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
        pkill -KILL -P "$pid" || true
        kill -KILL "$pid"
    fi
    rm -rf "$work"
}
trap cleanup_scratch_run EXIT
run="$work/run"

fail() {
    echo "FAIL: $*" >&2
    local file
    for file in stdout.txt stderr.txt ombrix.log; do
        if [[ -s "$run/$file" ]]; then
            echo "--- $file" >&2
            tr -d '\r' <"$run/$file" >&2
        fi
    done
    exit 1
}

# window LIMIT TITLE: prints the first visible window whose title matches TITLE (a regular
# expression) once it shows; fails after LIMIT seconds or once the program in $pid has ended.
# It asks again and again rather than once with `xdotool search --sync`: other programs on the
# display make and destroy windows meanwhile, and one destroyed while the search looks at it
# ends that search with BadWindow.
window() {
    local deadline=$((SECONDS + $1)) found
    while ((SECONDS < deadline)); do
        found="$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1 || true)"
        if [[ -n "$found" ]]; then
            echo "$found"
            return 0
        fi
        if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}
