#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the loaders with clang and runs each for a bounded time,
# seeded from the demo's own files under data/, the sound fixtures of tests/audio/fixtures/
# and the few inputs in tests/fuzz/seeds/.
#
#   tests/fuzz/run.sh SECONDS [Texture|FreeTypeFont|Font|Shader|Sound ...]
#
# The corpus each run grows is kept in build-fuzz/corpus/ for the next run; an input that
# breaks an invariant or trips a sanitizer lands in build-fuzz/artifacts/. Prints one summary line per
# harness and fails when any harness found something. Runs under xvfb-run without a display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
here="$root/tests/fuzz"
seconds="${1:?usage: run.sh SECONDS [HARNESS...]}"
shift
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=(Texture FreeTypeFont Font Shader Sound)
fi

if [ -z "${DISPLAY:-}" ]; then
    source "$root/tools/platform/xvfb.sh"
    xvfb_command
    exec "${xvfb_run[@]}" "$0" "$seconds" "${harnesses[@]}"
fi

build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIX_BUILD_FUZZ=ON -DOMBRIX_BUILD_TESTS=OFF -DOMBRIX_BUILD_DEMO=OFF >/dev/null
targets=()
for harness in "${harnesses[@]}"; do
    targets+=(--target "ombrix-fuzz-$harness")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

seed() {
    local harness="$1" dir="$2"
    case "$harness" in
    Texture) cp "$root"/data/*.png "$root"/data/images/*.png "$root"/data/images/hidden/*.png "$dir" ;;
    FreeTypeFont) cp "$root"/data/fonts/*.ttf "$dir" ;;
    Font)
        # A length byte, the text, then the font.
        local text='Hé, Привет 日本 مرحبا'
        { printf "\\$(printf '%03o' "$(printf '%s' "$text" | wc -c)")%s" "$text"
          cat "$root/data/fonts/CabinBold.ttf"; } >"$dir/cabin-with-text"
        ;;
    Shader) cp "$root"/data/shaders/* "$dir" ;;
    Sound) cp "$root"/tests/audio/fixtures/sweep.* "$root"/data/sounds/*.wav "$dir" ;;
    esac
    # Inputs that once found something, kept so that every run tries them again.
    if [ -d "$here/seeds/$harness" ]; then
        cp "$here/seeds/$harness"/* "$dir"
    fi
}

# SDL_image's SVG decoder and SDL_mixer's FLAC loader leak blocks that only a full unwind
# attributes (see lsan.supp); decoding allocates little, so the slower unwinder costs these
# harnesses little.
unwinding() {
    case "$1" in
    Texture | Sound) echo "fast_unwind_on_malloc=0" ;;
    *) echo "fast_unwind_on_malloc=1" ;;
    esac
}

# A decoder believes the size its file's header gives and allocates the whole image before it
# reads a pixel. Blocks above 1 GiB (a 16384 x 16384 RGBA image, the largest texture llvmpipe
# takes) fail as on a machine short of memory, where the decoder reports "Out of memory",
# instead of tripping AddressSanitizer or the harness's memory limit.
allocation="allocator_may_return_null=1:max_allocation_size_mb=1024"

dictionary() {
    case "$1" in
    Texture) echo "-dict=$here/png.dict" ;;
    Shader) echo "-dict=$here/glsl.dict" ;;
    Sound) echo "-dict=$here/audio.dict" ;;
    esac
}

export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true

summary=()
failed=0
for harness in "${harnesses[@]}"; do
    corpus="$build/corpus/$harness"
    seeds="$build/seeds/$harness"
    artifacts="$build/artifacts/$harness"
    log="$build/logs/$harness.log"
    rm -rf "$seeds" "$artifacts"
    mkdir -p "$corpus" "$seeds" "$artifacts" "$(dirname "$log")"
    seed "$harness" "$seeds"
    echo "== $harness: ${seconds}s"
    status=0
    # Large enough for a full-window image to decode, small enough to stop an absurd one.
    # The decoders' own warnings are noise here (fd 2 closed); findings still reach the log.
    # libFuzzer's -timeout is wall-clock time: it only catches a hung unit, since a unit that a
    # busy machine slows is no finding.
    (cd "$build" && ASAN_OPTIONS="$(unwinding "$harness"):$allocation" "./tests/fuzz/ombrix-fuzz-$harness" -max_total_time="$seconds" -timeout=600 \
        -rss_limit_mb=4096 -print_final_stats=1 -close_fd_mask=2 \
        -artifact_prefix="$artifacts/" $(dictionary "$harness") "$corpus" "$seeds") \
        >"$log" 2>&1 || status=$?
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)"
    # libFuzzer also keeps inputs that merely ran slowly; those are no findings.
    crashes="$(find "$artifacts" -type f ! -name 'slow-unit-*' | wc -l)"
    line="$harness: ${runs:-?} executions in ${took:-?} s, corpus $(find "$corpus" -type f | wc -l) files, $crashes crash inputs"
    if ((status != 0)); then
        line="$line, FAILED with status $status (see $log)"
        failed=1
        tail -n 40 "$log"
    fi
    summary+=("$line")
    echo "$line"
done

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
exit "$failed"
