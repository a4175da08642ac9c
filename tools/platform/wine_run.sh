#!/usr/bin/env bash
# Runs a Windows program under Wine with the program's own exit status: the emulator through
# which ctest and the tests' scripts run the cross-built programs (tools/platform/windows.sh sets it).
# Wine kills a process (SIGKILL) whose Unix side is still ending half a second after its last
# Windows thread has, so on a busy machine a program that passed could end "killed": the program
# runs under wine-run.exe (tools/platform/wine_run.cpp), which waits for it through Windows and writes its
# exit code down before ending itself.
#
#   wine_run.sh WINE_RUN_EXE PROGRAM [ARGUMENT...]
set -u
launcher="$1"
shift
code="$(mktemp)"
trap 'rm -f "$code"' EXIT
status=0
wine "$launcher" "Z:$code" "$@" || status=$?
if [[ -s "$code" ]]; then
    # 32 bits of a Windows exit code in the 8 of a status, a failure kept a failure.
    windows="$(cat "$code")"
    status=$((windows % 256))
    if ((windows != 0 && status == 0)); then
        status=1
    fi
fi
exit "$status"
