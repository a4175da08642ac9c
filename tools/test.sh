#!/usr/bin/env bash
# Installs what is missing, checks formatting, fetches the real-world test inputs, then builds
# and runs every test twice: in a normal build and in an AddressSanitizer +
# UndefinedBehaviorSanitizer build.
# Runs under xvfb-run when there is no display. Then runs every benchmark once
# (tools/bench/bench.sh) and fuzzes each loader for a minute (tests/fuzz/run.sh). Last, the
# suite again, cross-built for Windows and run under Wine (tools/platform/windows.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# timed NAME COMMAND...: runs the command as one stage of the run; the times are printed last.
stage_names=()
stage_seconds=()
timed() {
    local name="$1"
    shift
    local start=$SECONDS
    "$@"
    stage_names+=("$name")
    stage_seconds+=($((SECONDS - start)))
}

timed "install" "$root/tools/platform/install-deps.sh"
timed "format check" "$root/tools/check-format.sh"
# Fonts and images from Debian's packages for tests/realworld/ (downloaded once per checkout).
timed "real-world inputs" "$root/tools/reliability/fetch-realworld.sh"

with_display=()
if [ -z "${DISPLAY:-}" ]; then
    source "$root/tools/platform/xvfb.sh"
    xvfb_command
    with_display=("${xvfb_run[@]}")
fi

run_suite() {
    local dir="$1"
    shift
    cmake -S "$root" -B "$dir" -DOMBRIX_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && "${with_display[@]}" ctest --output-on-failure -j"$jobs") | tee "$dir/ctest.out"
}

# ctest's "N% tests passed, F tests failed out of T" as "passed failed".
suite_counts() {
    sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' \
        "$1/ctest.out" | tail -n 1
}

export SDL_AUDIODRIVER=dummy
timed "normal build and suite" run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1
timed "sanitizer build and suite" \
    run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON
unset ASAN_OPTIONS

# The benchmarks still build and run, each once and briefly; no figure is judged here.
timed "benchmarks (smoke)" "$root/tools/bench/bench.sh" --smoke

# Each loader's fuzzer for a minute, seeded from data/; any crash or broken invariant fails.
timed "fuzzers" "$root/tests/fuzz/run.sh" 60

# The engine, the demo and the tests for Windows, run under Wine on its own Xvfb.
timed "windows build and suite" "$root/tools/platform/windows.sh"

echo "Stage times on $jobs cores:"
for i in "${!stage_names[@]}"; do
    printf '  %-28s %5d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
done
printf '  %-28s %5d s\n' "total" "$SECONDS"

# Every suite's ctest results, last, so that a run that executed no test is plain to see.
read -r normal_total normal_failed <<<"$(suite_counts "$root/build-test")"
read -r sanitize_total sanitize_failed <<<"$(suite_counts "$root/build-sanitize")"
read -r windows_total windows_failed <<<"$(suite_counts "$root/build-windows/ombrix")"
echo "normal build: $((normal_total - normal_failed)) passed, $normal_failed failed"
echo "sanitizer build: $((sanitize_total - sanitize_failed)) passed, $sanitize_failed failed"
echo "windows build: $((windows_total - windows_failed)) passed, $windows_failed failed"
total=$((normal_total + sanitize_total + windows_total))
failed=$((normal_failed + sanitize_failed + windows_failed))
echo "ctest: $((total - failed)) passed, $failed failed"
