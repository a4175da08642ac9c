/*
 * Checks that a View, a camera with a centre, a size and a rotation in degrees, maps the same way
 * the renderer actually draws, on the fixture's 400 × 300 window. A table of views is run through
 * four tests. Single sprites must light pixels where mapWorldToScreen puts them, and
 * mapScreenToWorld must undo that mapping. Sprite batches and text must also pass through the
 * view. Renderer::setView is shared state that later draws read, so each test sets or resets it
 * before drawing, and a 2 × 2 white texture made in SetUp is the probe.
 */
#include "render/RenderFixture.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/View.hpp>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ombrix::Renderer;
using Ombrix::View;
using OmbrixTest::Box;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using OmbrixTest::TempDir;

struct ViewCase {
    const char* name;
    glm::vec2 center;
    glm::vec2 size;
    float rotation;
};

// Over the 400 x 300 window of the fixture.
const ViewCase views[] = {
    {"the window's pixels", {200, 150}, {400, 300}, 0},
    {"moved", {90, -40}, {400, 300}, 0},
    {"zoomed in 4 times", {1000, 2000}, {100, 75}, 0},
    {"zoomed out", {0, 0}, {800, 600}, 0},
    {"stretched", {50, 50}, {200, 600}, 0},
    {"turned 90", {200, 150}, {400, 300}, 90},
    {"turned 30 and zoomed", {-500, 300}, {200, 150}, 30},
    {"turned -45 and stretched", {10, 10}, {300, 450}, -45},
};

// The rotation is set after construction, and the constructor takes only the centre and size.
View make(const ViewCase& c) {
    View view(c.center, c.size);
    view.setRotation(c.rotation);
    return view;
}

// World points inside every view: fractions of its size away from its centre.
std::vector<glm::vec2> pointsIn(const ViewCase& c) {
    // Points are offset by fractions of the view's size, for example (0.2, -0.15) of the "moved"
    // view gives (90 + 80, -40 - 45) = (170, -85).
    std::vector<glm::vec2> points;
    for (const glm::vec2 fraction : {glm::vec2(0, 0), glm::vec2(0.2f, -0.15f),
                                     glm::vec2(-0.25f, 0.2f), glm::vec2(0.1f, 0.25f)}) {
        points.push_back(c.center + fraction * c.size);
    }
    return points;
}

glm::vec2 centreOf(const Box& box) {
    // Box edges are inclusive, hence the +1; lit pixels 10 to 11 give (10 + 11 + 1) / 2 = 11, the
    // corner shared by the two pixels and so the centre of a 2 × 2 dot.
    return {(box.left + box.right + 1) / 2.0f, (box.top + box.bottom + 1) / 2.0f};
}

class ViewTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A failed ASSERT in SetUp stops the test before its body uses a null texture.
        dot = OmbrixTest::solidTexture(dir, "dot", 2, 2, {255, 255, 255, 255});
        ASSERT_TRUE(dot);
    }

    TempDir dir;
    std::shared_ptr<Ombrix::Texture> dot;
};

// A 2 x 2 dot centred on a world point shows where mapWorldToScreen says, whatever the centre,
// size and rotation.
TEST_F(ViewTest, SpritesShowWhereMapWorldToScreenSays) {
    for (const ViewCase& c : views) {
        SCOPED_TRACE(c.name);
        const View view = make(c);
        Renderer::setView(view);
        for (const glm::vec2 point : pointsIn(c)) {
            gl.clear(0.0f, 0.0f, 0.0f);
            // Sprites are drawn from their top-left corner, so moving back by 1 puts the 2 × 2
            // dot's centre on the point.
            Ombrix::Sprite::draw(dot, point.x - 1.0f, point.y - 1.0f);
            const Box lit = gl.read().litBox();
            // An empty Box keeps right at -1, below left at the int maximum, so this catches a
            // point that drew nothing on screen.
            ASSERT_GE(lit.right, lit.left) << "nothing drawn for " << point.x << ", " << point.y;
            const glm::vec2 expected = view.mapWorldToScreen(point);
            // One pixel of slack allows for where rasterisation rounds the dot's edges.
            EXPECT_LE(glm::distance(centreOf(lit), expected), 1.0f)
                << "world " << point.x << ", " << point.y << " shows at " << centreOf(lit).x << ", "
                << centreOf(lit).y << ", mapped to " << expected.x << ", " << expected.y;
        }
    }
}

TEST_F(ViewTest, MapScreenToWorldUndoesMapWorldToScreen) {
    for (const ViewCase& c : views) {
        SCOPED_TRACE(c.name);
        const View view = make(c);
        // The window's two extreme pixels, a half-pixel position and the middle.
        for (const glm::vec2 pixel :
             {glm::vec2(0, 0), glm::vec2(399, 299), glm::vec2(123.5f, 77), glm::vec2(200, 150)}) {
            const glm::vec2 world = view.mapScreenToWorld(pixel);
            EXPECT_LE(glm::distance(view.mapWorldToScreen(world), pixel), 1e-3f)
                << pixel.x << ", " << pixel.y;
        }
        // The middle of the window is the view's centre.
        EXPECT_LE(glm::distance(view.mapScreenToWorld({200, 150}), c.center), 1e-3f);
    }
}

// A world point right of the centre shows below it when the view is turned by 90 degrees.
TEST_F(ViewTest, RotationTurnsWhatIsShownClockwise) {
    View view({0, 0}, {400, 300});
    view.setRotation(90);
    // Turned by 90, a world point 50 right of the centre lands 50 below the window's middle of
    // (200, 150), at (200, 200).
    const glm::vec2 right = view.mapWorldToScreen({50, 0});
    EXPECT_NEAR(right.x, 200.0f, 1e-3f);
    EXPECT_NEAR(right.y, 200.0f, 1e-3f);
}

TEST_F(ViewTest, BatchesAndTextGoThroughTheViewToo) {
    const auto font = Ombrix::FreeTypeFont::load("fonts/CabinBold.ttf", 24);
    ASSERT_TRUE(font);
    for (const ViewCase& c : views) {
        SCOPED_TRACE(c.name);
        Renderer::setView(make(c));
        const std::vector<glm::vec2> points = pointsIn(c);
        gl.clear(0.0f, 0.0f, 0.0f);
        for (const glm::vec2 p : points) {
            // Sprites drawn one at a time give the reference frame; their top-left placement
            // matters only in that both passes share it.
            Ombrix::Sprite::draw(dot, p.x, p.y);
        }
        const Frame sprites = gl.read();

        gl.clear(0.0f, 0.0f, 0.0f);
        Ombrix::SpriteBatch batch;
        batch.begin();
        for (const glm::vec2 p : points) {
            batch.draw(dot, p.x, p.y);
        }
        batch.end();
        // A batch must light exactly the same pixels as separate draws under every view.
        EXPECT_TRUE(gl.read() == sprites);
    }

    // Moved by whole pixels, text shows exactly as drawn that much further without a view.
    Renderer::resetView();
    gl.clear(0.0f, 0.0f, 0.0f);
    // After resetView, coordinates are window pixels.
    font->draw(40.0f, 100.0f, "Ombrix", {1, 1, 1, 1});
    const Frame plain = gl.read();
    // Moving the view centre from (200, 150) by (30, -20) and drawing 30 right and 20 up cancel
    // each other. Whole pixels avoid any resampling, so the frames must match exactly.
    Renderer::setView(View({200 + 30, 150 - 20}, {400, 300}));
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(40.0f + 30.0f, 100.0f - 20.0f, "Ombrix", {1, 1, 1, 1});
    EXPECT_TRUE(gl.read() == plain);

    // Twice the size under a view of half the window.
    Renderer::setView(View({100, 75}, {200, 150}));
    gl.clear(0.0f, 0.0f, 0.0f);
    font->draw(20.0f, 50.0f, "Ombrix", {1, 1, 1, 1});
    const Box small = plain.litBox();
    const Box large = gl.read().litBox();
    // Three pixels of slack allow for glyph edges rasterised at double scale.
    EXPECT_NEAR(large.right - large.left, 2 * (small.right - small.left), 3);
    EXPECT_NEAR(large.bottom - large.top, 2 * (small.bottom - small.top), 3);
}

TEST_F(ViewTest, ResetViewGoesBackToWindowPixels) {
    Renderer::setView(View({0, 0}, {100, 100}));
    EXPECT_EQ(Renderer::getView().getSize(), glm::vec2(100, 100));
    Renderer::resetView();
    // After resetView the view's size is the window's 400 × 300 again.
    EXPECT_EQ(Renderer::getView().getSize(), glm::vec2(400, 300));
    Ombrix::Sprite::draw(dot, 10.0f, 20.0f);
    // At window pixels a 2 × 2 sprite at (10, 20) lights the inclusive box of pixels 10 to 11 by
    // 20 to 21.
    EXPECT_EQ(gl.read().litBox(), (Box{10, 20, 11, 21}));
}

} // namespace
