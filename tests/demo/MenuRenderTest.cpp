#include "support/CpuImage.hpp"
#include "support/GlContext.hpp"

#include "demo/MenuState.hpp"
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using Demo::MenuState;
using OmbrixTest::CpuImage;
using OmbrixTest::Frame;
using OmbrixTest::GlContext;

// The layout the menu is drawn to, in an 800 × 600 window: the frame of its one entry at
// (140, 180), the thumbnail 30 pixels inside it, the caption's baseline 20 pixels above the
// frame's bottom and the credit line ending 12 pixels from the right and bottom edges.
constexpr int frameX = 140;
constexpr int frameY = 180;
constexpr int thumbnailX = frameX + 30;
constexpr int thumbnailY = frameY + 30;
const std::string credit = "Powered by Ombrix Engine | Created by Narvel Ostrand";

// llvmpipe blends in 8-bit fixed point; the CPU in floats.
constexpr int blendTolerance = 1;

// A rectangle that holds a line of 20 pt text drawn with its pen at (penX, baseline): room for
// ascenders above, descenders below and a glyph's overhang on either side.
struct TextBox {
    int left;
    int top;
    int right;
    int bottom;

    TextBox(int penX, int baseline, int width)
        : left(penX - 3), top(baseline - 26), right(penX + width + 3), bottom(baseline + 8) {}

    [[nodiscard]] bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

int textWidth(const std::string& text) {
    return Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 20)->getTextWidth(text);
}

TextBox captionBox(const CpuImage& frameImage) {
    const int width = textWidth("Hidden");
    return {frameX + (frameImage.getWidth() - width) / 2, frameY + frameImage.getHeight() - 20,
            width};
}

TextBox creditBox() {
    const int width = textWidth(credit);
    return {800 - width - 12, 600 - 12, width};
}

class MenuRenderTest : public ::testing::Test {
protected:
    MenuRenderTest()
        : frameImage(CpuImage::load("images/minigame.png")), expected(composite(frameImage)) {
        gl.resize(800, 600);
    }

    // What the player should see without any text: the background, then the frame and the
    // thumbnail each blended over what lies below.
    static CpuImage composite(const CpuImage& frameImage) {
        CpuImage image = CpuImage::load("images/menu.png");
        image.blendOver(frameImage, frameX, frameY);
        image.blendOver(CpuImage::load("images/hidden.png"), thumbnailX, thumbnailY);
        return image;
    }

    Frame draw(MenuState& menu) {
        gl.clear(0.0f, 0.0f, 0.0f);
        menu.render();
        return gl.read();
    }

    GlContext& gl = GlContext::get();
    CpuImage frameImage;
    CpuImage expected;
};

TEST_F(MenuRenderTest, OutsideTheTextTheFrameIsTheBackgroundWithTheEntryBlendedOnIt) {
    MenuState menu;
    const Frame frame = draw(menu);
    const TextBox caption = captionBox(frameImage);
    const TextBox creditLine = creditBox();

    int wrong = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (caption.contains(x, y) || creditLine.contains(x, y)) {
                continue;
            }
            const auto seen = frame.at(x, y);
            const auto want = expected.at(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(seen[c] - want[c]) > blendTolerance) {
                    if (++wrong <= 5) {
                        ADD_FAILURE() << "at " << x << ", " << y << " channel " << c << ": seen "
                                      << int{seen[c]} << ", expected " << int{want[c]};
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "channels off the composite";
}

struct TextColour {
    const char* what;
    bool hovered;
    bool caption; // else the credit line
    float grey;
};

void PrintTo(const TextColour& c, std::ostream* out) {
    *out << c.what;
}

class MenuTextColour : public MenuRenderTest, public ::testing::WithParamInterface<TextColour> {};

// Text is drawn in a grey at alpha 0.8, scaled by each pixel's glyph coverage, over the
// composite. So every pixel lies between the composite and the composite blended with the grey
// at 0.8, and the pixels a glyph covers fully reach the latter.
TEST_P(MenuTextColour, GlyphsBlendTheirGreyAtAlphaPointEightOverTheComposite) {
    const TextColour& c = GetParam();
    MenuState menu;
    if (c.hovered) {
        Ombrix::MouseMoveEvent over(300, 300, 0, 0);
        Ombrix::EventManager::instance()->dispatch(&over);
    }
    const Frame frame = draw(menu);
    const TextBox box = c.caption ? captionBox(frameImage) : creditBox();
    const float grey = c.grey * 255.0f;

    int fullyCovered = 0;
    int beyond = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const auto seen = frame.at(x, y);
            const auto under = expected.at(x, y);
            bool full = true;
            bool distinct = false;
            for (int ch = 0; ch < 3; ++ch) {
                const float bg = under[ch];
                const float covered = bg + 0.8f * (grey - bg);
                const float low = std::min(bg, covered) - 2.0f;
                const float high = std::max(bg, covered) + 2.0f;
                if (seen[ch] < low || seen[ch] > high) {
                    if (++beyond <= 5) {
                        ADD_FAILURE() << "at " << x << ", " << y << " channel " << ch << ": seen "
                                      << int{seen[ch]} << ", outside " << low << " to " << high;
                    }
                }
                full = full && std::abs(seen[ch] - covered) <= 2.0f;
                distinct = distinct || std::abs(covered - bg) >= 16.0f;
            }
            if (full && distinct) {
                ++fullyCovered;
            }
        }
    }
    EXPECT_EQ(beyond, 0) << "channels beyond the text colour";
    // Bold 20 pt strokes are a few pixels wide: every glyph has fully covered pixels.
    EXPECT_GE(fullyCovered, 20) << "pixels in exactly the text colour";
}

INSTANTIATE_TEST_SUITE_P(MenuState, MenuTextColour,
                         ::testing::Values(TextColour{"credit", false, false, 0.3f},
                                           TextColour{"caption", false, true, 0.5f},
                                           TextColour{"hovered_caption", true, true, 0.2f}));

} // namespace
