#!/usr/bin/env bash
# Installs what the benchmarks need (apt-get), builds them in build-bench/ (Release) and runs every
# one of them in one Xvfb/llvmpipe session, ours next to its anchor; then writes
# docs/PERFORMANCE.md from that run: medians of the repetitions, ratios and the machine.
#
#   tools/bench/bench.sh          the full run, about a quarter of an hour
#   tools/bench/bench.sh --smoke  every benchmark once, briefly, to show that all still build and run;
#                           the report goes to build-bench/results/ and nothing is judged
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-bench"
results="$build/results"

usage() {
    echo "usage: $0 [--smoke]" >&2
    exit 2
}

prepare() {
    "$root/tools/platform/install-deps.sh"
    # Noto Sans CJK for the first draw of 1,000 ideographs.
    "$root/tools/reliability/fetch-realworld.sh"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOMBRIX_BUILD_BENCH=ON \
        -DOMBRIX_BUILD_TESTS=OFF -DOMBRIX_BUILD_DEMO=ON -DOMBRIX_WARNINGS_AS_ERRORS=ON
    cmake --build "$build" -j"$(nproc)"
    rm -rf "$results"
    mkdir -p "$results"
}

# Google Benchmark programs: JSON with every repetition and its median.
run_benchmarks() {
    local mode="$1"
    # Twenty repetitions each, so that a burst of other work on the machine weighs less in a
    # median: with ten, the batches' frame times (about 75 ms, spread by +-6%) moved their ratios
    # by more than the 5% they are judged by.
    local name repetitions=20
    for name in log events render; do
        local repeat=(--benchmark_repetitions="$repetitions"
            --benchmark_enable_random_interleaving=true)
        if [ "$mode" = smoke ]; then
            repeat=(--benchmark_repetitions=1 --benchmark_min_time=0.01)
        fi
        echo "== ombrix-bench-$name"
        (cd "$build/bench/data" && "$build/bench/ombrix-bench-$name" "${repeat[@]}" \
            --benchmark_out="$results/$name.json" --benchmark_out_format=json)
    done
}

# Process start to first swapped frame, each program ended there by the preloaded library.
run_startup() {
    local mode="$1"
    local runs=(--warmup 3 --runs 20)
    if [ "$mode" = smoke ]; then
        runs=(--runs 2)
    fi
    local preload="$build/bench/libombrix-startup-exit.so"
    echo "== start-up"
    (cd "$build/bench/data" && hyperfine -N --style basic "${runs[@]}" \
        --export-json "$results/startup.json" \
        -n ombrix-demo "env LD_PRELOAD=$preload $build/demo/ombrix-demo" \
        -n ombrix-demo-platform \
        "env LD_PRELOAD=$preload OMBRIX_EXIT_AFTER=SDLNet_Init $build/demo/ombrix-demo" \
        -n bare "env LD_PRELOAD=$preload $build/bench/ombrix-bare-gl-window" \
        -n bare-engine-init \
        "env LD_PRELOAD=$preload $build/bench/ombrix-bare-gl-window --engine-init")
}

# The demo's loop over the mini-game's Move phase, then the instructions of one frame and of one
# step under callgrind (collected only inside the engine's frame and step).
run_loop() {
    local mode="$1"
    local harness="$build/bench/ombrix-loop-harness"
    local span=()
    local repetitions=5
    local callgrind_span=(--seconds 10)
    if [ "$mode" = smoke ]; then
        span=(--from-start --seconds 1)
        repetitions=1
        callgrind_span=(--from-start --seconds 1)
    fi
    local i part
    for i in $(seq 1 "$repetitions"); do
        echo "== loop, run $i of $repetitions"
        (cd "$build/bench/data" && "$harness" "${span[@]}" >"$results/loop-$i.json")
        cat "$results/loop-$i.json"
    done
    for part in frame step; do
        echo "== callgrind, $part"
        (cd "$build/bench/data" && valgrind --tool=callgrind --instr-atstart=no \
            --collect-atstart=no "--toggle-collect=*LoopTarget::$part*" \
            --callgrind-out-file="$results/callgrind-$part.out" \
            "$harness" "${callgrind_span[@]}" >"$results/callgrind-$part.json" 2>/dev/null)
        cat "$results/callgrind-$part.json"
    done
}

# The audio thread's CPU while mixing 32 voices, and play()-to-output latency, on the disk
# driver; its own phases, three of the span each.
run_audio() {
    local mode="$1"
    local span=(--seconds 10)
    if [ "$mode" = smoke ]; then
        span=(--seconds 1)
    fi
    echo "== audio"
    "$build/bench/ombrix-audio-harness" "${span[@]}" 2>/dev/null | tee "$results/audio.json"
}

measure() {
    local mode="$1"
    export SDL_AUDIODRIVER=dummy
    "$root/tools/bench/bench_report.py" describe "$results/machine.json"
    run_benchmarks "$mode"
    run_startup "$mode"
    run_loop "$mode"
    run_audio "$mode"
    cut -d' ' -f1-3 /proc/loadavg >"$results/load-at-end.txt"
    local report="$root/docs/PERFORMANCE.md"
    if [ "$mode" = smoke ]; then
        report="$results/PERFORMANCE.md"
    fi
    "$root/tools/bench/bench_report.py" report "$results" "$report"
    echo "Wrote $report"
}

case "${1:-}" in
--measure) # internal: the second half, inside the X server
    measure "$2"
    ;;
"" | --smoke)
    mode=full
    if [ "${1:-}" = --smoke ]; then
        mode=smoke
    fi
    prepare
    source "$root/tools/platform/xvfb.sh"
    # Wide enough for the render benchmarks' two windows side by side.
    xvfb_command 1664x640x24
    exec "${xvfb_run[@]}" "$0" --measure "$mode"
    ;;
*)
    usage
    ;;
esac
