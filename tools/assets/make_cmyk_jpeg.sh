#!/usr/bin/env bash
# Remakes tests/render/fixtures/cmyk.jpg with ImageMagick: four 8 x 8 blocks of known sRGB
# colours, stored as a CMYK JPEG the way Photoshop stores one (inverted samples under an Adobe
# marker). No subsampling and quality 100 keep each block within a step or two of its colour.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
convert -size 8x8 xc:'rgb(200,100,50)' xc:'rgb(30,160,220)' xc:'rgb(60,60,60)' \
    xc:'rgb(250,240,10)' +append -colorspace CMYK -quality 100 -sampling-factor 1x1 -strip \
    "$root/tests/render/fixtures/cmyk.jpg"
