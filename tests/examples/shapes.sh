#!/usr/bin/env bash
# Runs the shapes example on the current X display in its screenshot mode and checks what a
# player would see: the pixel-art scene four times as large with every pixel a sharp 4 x 4
# square, and the vector scene through the CRT shader, black where its curve leaves the frame.
#
#   [OMBRIX_EMULATOR=wine] shapes.sh OMBRIX_SHAPES DATA_DIR [SHOTS_DIR]
#
# With SHOTS_DIR it keeps the two screenshots there. Needs Debian's python3 with Pillow (python3-pil).
set -euo pipefail

program="$(realpath "$1")"
data="$(realpath "$2")"
keep="${3:+$(realpath -m "$3")}"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/scratch_run.sh"

cp -r "$data" "$run"
cd "$run"
mkdir shots
"${emulator[@]}" "$program" --screenshots shots >stdout.txt 2>stderr.txt || fail "the example failed"
if grep -q "\[ERROR\]\|\[FATAL\]\|\[WARNING\]" ombrix.log; then
    fail "the example logged a complaint"
fi
/usr/bin/python3 - shots/pixel.png shots/vector.png <<'PY' || fail "the screenshots are not what a player should see"
import sys
from PIL import Image

pixel = Image.open(sys.argv[1]).convert("RGB")
vector = Image.open(sys.argv[2]).convert("RGB")
assert pixel.size == vector.size == (1280, 720), (pixel.size, vector.size)

# The bricks and the sky: every 4 x 4 block aligned on the zoom is one colour.
for top, bottom in ((8, 152), (608, 704)):
    for y in range(top, bottom, 4):
        for x in range(8, 1272, 4):
            block = {pixel.getpixel((x + dx, y + dy)) for dx in range(4) for dy in range(4)}
            assert len(block) == 1, f"pixel art blurred at {x}, {y}: {sorted(block)}"
# The brick tile's four colours show, and no more than the tile and the mortar make.
bricks = {pixel.getpixel((x, y)) for x in range(8, 1272) for y in range(608, 704)}
assert 3 <= len(bricks) <= 4, sorted(bricks)

# The CRT bends the frame: its corners are black, its middle is not.
for corner in ((0, 0), (1279, 0), (0, 719), (1279, 719)):
    assert vector.getpixel(corner) == (0, 0, 0), (corner, vector.getpixel(corner))
lit = sum(1 for x in range(400, 880) for y in range(200, 520) if sum(vector.getpixel((x, y))) > 60)
assert lit > 500, lit
PY
if [[ -n "$keep" ]]; then
    mkdir -p "$keep"
    cp shots/pixel.png shots/vector.png "$keep"
fi
