# Sourced by the scripts that start their own X server when there is no display.
#
# xvfb-run's server resets whenever its last client leaves and refuses or drops connections
# while it does. Programs that come and go one after another (a test suite, a series of
# benchmarks) then meet a closed door now and then, and SDL quietly falls back to a windowless
# video driver. -noreset keeps the server open for the whole run.
#
# xvfb_command [SCREEN]: sets the array xvfb_run to the command prefix (default 1280x1024x24).
xvfb_command() {
    xvfb_run=(xvfb-run -a -s "-screen 0 ${1:-1280x1024x24} -noreset")
}

# xvfb_reexec SCREEN SCRIPT [ARG...]: without a display, runs SCRIPT again under Xvfb in place
# of the calling shell; with one, returns.
xvfb_reexec() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb_command "$1"
        shift
        exec "${xvfb_run[@]}" "$@"
    fi
}
