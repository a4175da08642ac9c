/*
 * Checks the shapes drawn by SpriteBatch against exact geometry. shapes() builds a table in which
 * each entry pairs a drawing call with a test for whether a world point lies inside the shape and
 * a box that bounds it. check() draws one entry in white on black, reads the frame, and compare()
 * sets every pixel against a supersampled coverage in smooth mode, or against a test of the
 * pixel's centre in hard mode, mapping pixels to the world through Mapping when a View is set.
 * Further tests reuse the table for render textures and blend modes, and check batching, warnings
 * on bad input, degenerate input and allocations after warm-up.
 */
#include "render/RenderFixture.hpp"
#include "support/AllocationCounter.hpp"
#include "support/TempDir.hpp"
#include "support/TestTextures.hpp"

#include "engine/render/ViewTransform.hpp"
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/RenderTexture.hpp>
#include <Ombrix/render/Renderer.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/View.hpp>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Ombrix::BlendMode;
using Ombrix::Renderer;
using Ombrix::SpriteBatch;
using Ombrix::View;
using OmbrixTest::Frame;
using OmbrixTest::Pixel;
using OmbrixTest::RenderFixture;
using Points = std::vector<glm::vec2>;

constexpr float pi = 3.14159265f;
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};

// The z of the 2D cross product; its sign tells on which side of a the vector b lies. For example,
// cross({1,0},{0,1}) = 1.
float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Even-odd: right for any simple polygon.
bool insidePolygon(const Points& polygon, glm::vec2 p) {
    // Casts a ray from p towards +x and flips on each edge it crosses. j trails i, so the closing
    // edge from the last point to the first is included.
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const glm::vec2 a = polygon[i];
        const glm::vec2 b = polygon[j];
        // The straddle test skips horizontal edges, which also keeps b.y - a.y from being zero in
        // the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// s is the distance along the segment and t the signed distance across it, so the shape is a
// rectangle of the given thickness with flat ends. For example, from (0,0) to (10,0) with
// thickness 2, the point (5, 0.9) gives s = 5 and t = 0.9, which is no more than 1, so it is
// inside.
bool insideSegment(glm::vec2 from, glm::vec2 to, float thickness, glm::vec2 p) {
    const glm::vec2 along = to - from;
    const float length = glm::length(along);
    const glm::vec2 unit = along / length;
    const float s = glm::dot(p - from, unit);
    const float t = cross(unit, p - from);
    return s >= 0.0f && s <= length && std::abs(t) <= thickness / 2.0f;
}

// The exact stroke: each segment's rectangle, and at each join the mitre, or the bevel where
// the mitre would reach beyond four half thicknesses.
std::function<bool(glm::vec2)> stroke(Points points, float thickness, bool closed) {
    // Captures points by value, so the predicate stays valid after the table-building code has
    // returned.
    return [=](glm::vec2 p) {
        const std::size_t count = points.size();
        // A closed stroke adds the segment from the last point back to the first, through % count.
        const std::size_t segments = closed ? count : count - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            if (insideSegment(points[i], points[(i + 1) % count], thickness, p)) {
                return true;
            }
        }
        // A closed stroke has a join at every point; an open one only at the inner points 1 to
        // count - 2.
        for (std::size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i) {
            const glm::vec2 v = points[i];
            const glm::vec2 in = glm::normalize(v - points[(i + count - 1) % count]);
            const glm::vec2 out = glm::normalize(points[(i + 1) % count] - v);
            const float turn = cross(in, out);
            // The outer side of the turn.
            const float side = turn > 0.0f ? -1.0f : 1.0f;
            // a and b are the unit normals of the incoming and outgoing segments, both turned
            // towards the outer side.
            const glm::vec2 a = glm::vec2{-in.y, in.x} * side;
            const glm::vec2 b = glm::vec2{-out.y, out.x} * side;
            const float half = thickness / 2.0f;
            // Scaled so that dot(mitre, a) = dot(mitre, b) = 1, which puts v + mitre * half on
            // both outer edges. For a 90-degree turn with a = (1,0) and b = (0,1), mitre = (1,1),
            // of length about 1.41, so the join is mitred.
            const glm::vec2 mitre = (a + b) / (1.0f + glm::dot(a, b));
            // The join is the quadrilateral from the corner out to the mitre tip, or the triangle
            // between the two outer edge corners when it is bevelled.
            Points join = glm::length(mitre) <= 4.0f
                              ? Points{v, v + a * half, v + mitre * half, v + b * half}
                              : Points{v, v + a * half, v + b * half};
            if (insidePolygon(join, p)) {
                return true;
            }
        }
        return false;
    };
}

// Returns 2 * tips points alternating between the outer and inner radius, 180 / tips degrees
// apart, starting at centre + (0, -outer). Five tips give 10 points 36 degrees apart.
Points star(glm::vec2 centre, float outer, float inner, int tips) {
    Points points;
    for (int i = 0; i < 2 * tips; ++i) {
        const float angle = pi * static_cast<float>(i) / static_cast<float>(tips) - pi / 2.0f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(centre + r * glm::vec2{std::cos(angle), std::sin(angle)});
    }
    return points;
}

struct Shape {
    std::string name;
    // Draws the shape into a begun batch in the given colour.
    std::function<void(SpriteBatch&, const glm::vec4&)> draw;
    std::function<bool(glm::vec2)> inside; // world coordinates
    // Left, top, right, bottom: nothing of the shape lies outside.
    glm::vec4 bounds;
    // Exact for every pixel, not only within an eighth.
    bool exact = false;
};

// The smallest left, top, right, bottom box around the points, widened by margin on every side;
// points[0] seeds it.
glm::vec4 around(const Points& points, float margin) {
    glm::vec4 b{points[0], points[0]};
    for (const glm::vec2 p : points) {
        b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
    }
    return b + glm::vec4{-margin, -margin, margin, margin};
}

// Unlike around, this returns x, y, width and height, the form drawRect takes.
glm::vec4 box(float x, float y, float w, float h) {
    return {x, y, w, h};
}

// r is x, y, width and height; the edges count as inside.
bool insideBox(const glm::vec4& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
}

// Each shape is drawn and checked alone after a clear, so entries may overlap on the frame.
std::vector<Shape> shapes() {
    std::vector<Shape> table;
    // Bounds come from the two corners, with no margin, since a filled rectangle reaches no
    // further.
    auto rect = [&](const std::string& name, glm::vec4 r, bool exact) {
        table.push_back({name, [r](SpriteBatch& b, const glm::vec4& c) { b.drawRect(r, c); },
                         [r](glm::vec2 p) { return insideBox(r, p); },
                         around({{r.x, r.y}, {r.x + r.z, r.y + r.w}}, 0.0f), exact});
    };
    // Edges on whole pixels give each pixel a coverage of exactly 0 or 1, so only a byte's
    // rounding is allowed.
    rect("rectangle at whole pixels", box(10, 10, 50, 30), true);
    rect("rectangle between pixels", box(70.3f, 12.6f, 40.5f, 20.2f), false);
    rect("rectangle thinner than a pixel", box(120.25f, 10.7f, 40.0f, 0.4f), false);
    rect("rectangle smaller than a pixel", box(170.6f, 20.2f, 0.3f, 0.6f), false);
    // The outline lies inside the rectangle: the rectangle minus a hole inset by the thickness on
    // each side.
    for (const float thickness : {0.5f, 3.5f}) {
        const glm::vec4 r = box(200.5f, 15.25f, 60.0f, 40.0f);
        table.push_back({"rectangle outline " + std::to_string(thickness),
                         [r, thickness](SpriteBatch& b, const glm::vec4& c) {
                             b.drawRectOutline(r, thickness, c);
                         },
                         [r, thickness](glm::vec2 p) {
                             const glm::vec4 hole{r.x + thickness, r.y + thickness,
                                                  r.z - 2 * thickness, r.w - 2 * thickness};
                             return insideBox(r, p) && !insideBox(hole, p);
                         },
                         around({{r.x, r.y}, {r.x + r.z, r.y + r.w}}, 0.0f)});
    }
    // Each angle gets its own column 60 pixels apart, starting at x 40.3 and y 90.6; the four
    // thicknesses of an angle share its spot.
    int angleIndex = 0;
    for (const float degrees : {0.0f, 17.0f, 45.0f, 90.0f, 133.0f}) {
        for (const float thickness : {0.4f, 1.0f, 2.5f, 8.0f}) {
            const float a = degrees * pi / 180.0f;
            const glm::vec2 from{40.0f + 60.0f * static_cast<float>(angleIndex % 5) + 0.3f,
                                 90.0f + 0.6f};
            const glm::vec2 to = from + 40.0f * glm::vec2{std::cos(a), std::sin(a)};
            table.push_back(
                {"line at " + std::to_string(degrees) + " degrees, " + std::to_string(thickness) +
                     " thick",
                 [=](SpriteBatch& b, const glm::vec4& c) { b.drawLine(from, to, thickness, c); },
                 [=](glm::vec2 p) { return insideSegment(from, to, thickness, p); },
                 around({from, to}, thickness)});
        }
        ++angleIndex;
    }
    const Points zigzag{{20.3f, 200.2f},  {60.7f, 150.4f},  {90.1f, 210.6f},
                        {110.5f, 160.3f}, {180.2f, 175.7f}, {120.4f, 190.1f}};
    // Joins of 135, 90 and 60 degrees. Strokes thinner than a pixel are left out of joins too
    // sharp to mitre: where their two segments overlap the coverage strays further.
    const Points bends{
        {200.3f, 160.2f}, {230.7f, 160.6f}, {252.1f, 181.8f}, {252.5f, 211.4f}, {227.6f, 197.3f}};
    // A mitre reaches at most 4 half thicknesses, that is 2 thicknesses, beyond its corner, well
    // inside the margin of 4 thicknesses.
    for (const auto& [points, thickness] : {std::pair{zigzag, 5.0f}, std::pair{zigzag, 1.5f},
                                            std::pair{bends, 0.75f}, std::pair{bends, 6.0f}}) {
        table.push_back(
            {"polyline with sharp joins, " + std::to_string(thickness) + " thick",
             [points = points, thickness = thickness](SpriteBatch& b, const glm::vec4& c) {
                 b.drawPolyline(points, thickness, c);
             },
             stroke(points, thickness, false), around(points, 4.0f * thickness)});
    }
    // A spike: the inside of the turn meets beyond both short segments.
    const Points spike{{300.2f, 40.3f}, {330.6f, 45.1f}, {306.4f, 46.5f}};
    table.push_back({"polyline turning back on short segments",
                     [=](SpriteBatch& b, const glm::vec4& c) { b.drawPolyline(spike, 8.0f, c); },
                     stroke(spike, 8.0f, false), around(spike, 32.0f)});
    const Points triangle{{220.4f, 240.2f}, {300.7f, 230.6f}, {250.3f, 180.1f}};
    table.push_back(
        {"closed polyline",
         [=](SpriteBatch& b, const glm::vec4& c) { b.drawPolyline(triangle, 3.0f, c, true); },
         stroke(triangle, 3.0f, true), around(triangle, 12.0f)});
    // x moves on by the diameter plus 8, so each circle starts 8 pixels past the previous one:
    // after radius 0.5 at x 20.37, the next is centred near x 29.
    float x = 20.0f;
    for (const float radius : {0.5f, 0.8f, 1.3f, 2.0f, 3.7f, 10.2f, 40.0f}) {
        const glm::vec2 centre{x + 0.37f, 260.0f + 0.71f};
        x += 2.0f * radius + 8.0f;
        table.push_back(
            {"circle of radius " + std::to_string(radius),
             [=](SpriteBatch& b, const glm::vec4& c) { b.drawCircle(centre, radius, c); },
             [=](glm::vec2 p) { return glm::length(p - centre) <= radius; },
             around({centre}, radius)});
    }
    // Mostly off the 400 x 300 frame: its top reaches y 620.6 - 500 = 120.6, so only a broad arc
    // crosses the frame.
    const glm::vec2 far{200.3f, 620.6f};
    table.push_back({"circle of radius 500",
                     [=](SpriteBatch& b, const glm::vec4& c) { b.drawCircle(far, 500.0f, c); },
                     [=](glm::vec2 p) { return glm::length(p - far) <= 500.0f; },
                     around({far}, 500.0f)});
    for (const auto& ring : {std::pair{20.0f, 2.0f}, std::pair{5.0f, 0.6f}}) {
        // Copied: lambdas cannot capture structured bindings before C++20.
        const float radius = ring.first;
        const float thickness = ring.second;
        const glm::vec2 centre{340.4f, 250.2f};
        table.push_back({"circle outline " + std::to_string(radius),
                         [=](SpriteBatch& b, const glm::vec4& c) {
                             b.drawCircleOutline(centre, radius, thickness, c);
                         },
                         [=](glm::vec2 p) {
                             const float d = glm::length(p - centre);
                             // The ring lies inside the circle, from radius - thickness out to
                             // radius.
                             return d <= radius && d >= radius - thickness;
                         },
                         around({centre}, radius)});
    }
    // Five tips give 10 points with alternating radii 50 and 20, a concave outline.
    const Points concave = star({330.3f, 120.6f}, 50.0f, 20.0f, 5);
    table.push_back(
        {"concave star", [=](SpriteBatch& b, const glm::vec4& c) { b.drawPolygon(concave, c); },
         [=](glm::vec2 p) { return insidePolygon(concave, p); }, around(concave, 0.0f)});
    // Corners of a few degrees: their cells would reach past the short edges.
    const Points sliver{{140.3f, 120.2f}, {148.7f, 120.6f}, {140.4f, 121.1f}};
    table.push_back({"sliver triangle",
                     [=](SpriteBatch& b, const glm::vec4& c) { b.drawPolygon(sliver, c); },
                     [=](glm::vec2 p) { return insidePolygon(sliver, p); }, around(sliver, 0.0f)});
    // An L with extra corners along its straight edges, wound the other way.
    const Points collinear{{150.2f, 230.4f}, {150.2f, 250.4f}, {150.2f, 290.1f}, {170.6f, 290.1f},
                           {190.6f, 290.1f}, {190.6f, 275.3f}, {170.6f, 275.3f}, {170.6f, 230.4f}};
    table.push_back({"polygon with a collinear run",
                     [=](SpriteBatch& b, const glm::vec4& c) { b.drawPolygon(collinear, c); },
                     [=](glm::vec2 p) { return insidePolygon(collinear, p); },
                     around(collinear, 0.0f)});
    return table;
}

// Maps a target pixel's point to the world under `view` (null: the target's own pixels).
struct Mapping {
    glm::mat4 toWorld{1.0f};

    // worldToTarget maps world points to the target's pixels under the view; its inverse takes
    // pixels back to the world.
    Mapping(const View* view, glm::vec2 size) {
        if (view != nullptr) {
            toWorld = glm::inverse(Ombrix::detail::worldToTarget(*view, size));
        }
    }
    // z 0 and w 1, so the translation in toWorld applies.
    [[nodiscard]] glm::vec2 operator()(glm::vec2 pixel) const {
        return glm::vec2(toWorld * glm::vec4(pixel, 0.0f, 1.0f));
    }
};

// The part of pixel (x, y) inside the shape, on a 16 x 16 grid. A pixel whose 5 x 5 points a
// quarter apart, its edges included, are all in or all out is taken as whole: every shape here
// is wider than a quarter pixel, so that only slivers at corners could hide between them.
float coverage(const Shape& shape, const Mapping& map, int x, int y) {
    // Counts how many of the 25 grid points, edges included, lie inside.
    int corners = 0;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const glm::vec2 p{static_cast<float>(x) + static_cast<float>(i) / 4.0f,
                              static_cast<float>(y) + static_cast<float>(j) / 4.0f};
            corners += shape.inside(map(p)) ? 1 : 0;
        }
    }
    // All in or all out: the pixel counts as wholly covered or wholly empty, without finer
    // sampling.
    if (corners == 0 || corners == 25) {
        return corners == 0 ? 0.0f : 1.0f;
    }
    int inside = 0;
    // The centres of a 16 x 16 grid of cells, giving steps of 1/256. A pixel half covered along a
    // straight vertical edge gives 128 / 256 = 0.5.
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            const glm::vec2 p{static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 16.0f,
                              static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 16.0f};
            inside += shape.inside(map(p)) ? 1 : 0;
        }
    }
    return static_cast<float>(inside) / 256.0f;
}

// Whether the centre of (x, y) is inside, or -1 when the edge passes too close to tell.
int centreInside(const Shape& shape, const Mapping& map, int x, int y) {
    // The pixel's centre, which decides a hard-edged pixel.
    const glm::vec2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
    const bool at = shape.inside(map(c));
    // Nudges of 0.01 pixel along the four diagonals; if any of them changes the answer, the edge
    // is too close to call.
    for (const glm::vec2 d : {glm::vec2{0.01f, 0.01f}, glm::vec2{-0.01f, 0.01f},
                              glm::vec2{0.01f, -0.01f}, glm::vec2{-0.01f, -0.01f}}) {
        if (shape.inside(map(c + d)) != at) {
            return -1;
        }
    }
    return at ? 1 : 0;
}

// Compares a white-on-black frame with the shape, pixel by pixel; describes the worst pixel.
struct Comparison {
    // The largest absolute error found, in units of full brightness.
    float worst = 0.0f;
    // The pixel, the value seen and the value expected at the worst error; it stays empty when
    // every pixel matches.
    std::string where;
};

// Whether the shape may reach pixel (x, y): pixels clear of its bounds need no sampling.
bool near(const Shape& shape, const Mapping& map, int x, int y) {
    // Maps all four corners of the pixel and keeps their bounding box. The map is affine, so under
    // a rotated view that box still contains the whole pixel.
    glm::vec4 square{map({x, y}), map({x, y})};
    for (const glm::vec2 corner :
         {glm::vec2{x + 1, y}, glm::vec2{x, y + 1}, glm::vec2{x + 1, y + 1}}) {
        const glm::vec2 p = map(corner);
        square = {std::min(square.x, p.x), std::min(square.y, p.y), std::max(square.z, p.x),
                  std::max(square.w, p.y)};
    }
    const glm::vec4& b = shape.bounds;
    return !(square.z < b.x || square.x > b.z || square.w < b.y || square.y > b.w);
}

// Every pixel's exact coverage, row by row.
std::vector<float> coverages(const Shape& shape, const Mapping& map, int width, int height) {
    // Row-major, indexed by y * width + x; pixels clear of the bounds keep 0.
    std::vector<float> result(static_cast<std::size_t>(width * height), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (near(shape, map, x, y)) {
                result[static_cast<std::size_t>(y * width + x)] = coverage(shape, map, x, y);
            }
        }
    }
    return result;
}

// Reads the red channel of a white-on-black frame as the coverage seen. Hard mode skips pixels
// whose centre is too close to call, so they can never become the worst.
Comparison compare(const Frame& frame, const Shape& shape, const Mapping& map, bool smooth) {
    Comparison result;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const float seen = static_cast<float>(frame.at(x, y)[0]) / 255.0f;
            float expected = 0.0f;
            if (!near(shape, map, x, y)) {
                expected = 0.0f;
            } else if (smooth) {
                expected = coverage(shape, map, x, y);
            } else {
                const int inside = centreInside(shape, map, x, y);
                if (inside < 0) {
                    continue;
                }
                expected = static_cast<float>(inside);
            }
            const float error = std::abs(seen - expected);
            // Strictly greater, so on a tie the first pixel found in row order is the one
            // reported.
            if (error > result.worst) {
                result.worst = error;
                result.where = std::to_string(x) + "," + std::to_string(y) + ": " +
                               std::to_string(seen) + " against " + std::to_string(expected);
            }
        }
    }
    return result;
}

class ShapeTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // With alpha blending, a white shape over black shows its coverage as a grey level in each
        // channel.
        Renderer::setBlendMode(BlendMode::Alpha);
    }

    // Draws the shape in white on black and compares every pixel with its exact coverage.
    void check(const Shape& shape, bool smooth, const View* view) {
        SCOPED_TRACE(shape.name + (smooth ? ", smooth" : ", hard"));
        gl.clear(0.0f, 0.0f, 0.0f);
        if (view != nullptr) {
            // Set before drawing and reset right after, so later draws and tests use the default
            // view again.
            Renderer::setView(*view);
        }
        // Smooth mode is expected to blend coverage at the edges; hard mode to light whole pixels
        // whose centre is inside.
        batch.setSmoothShapes(smooth);
        batch.begin();
        shape.draw(batch, white);
        batch.end();
        Renderer::resetView();
        // 400 x 300 is the size of the frame that gl.read() returns here.
        const Mapping map(view, {400.0f, 300.0f});
        const Comparison c = compare(gl.read(), shape, map, smooth);
        // One byte of rounding for exact shapes; otherwise an eighth of coverage plus one byte,
        // about 0.1289.
        const float bound = shape.exact ? 1.0f / 255.0f : 0.125f + 1.0f / 255.0f;
        // Hard edges allow no error at all on any pixel that can be decided.
        EXPECT_LE(c.worst, smooth ? bound : 0.0f) << "worst pixel " << c.where;
        // Each shape, however complex, must take a single draw call.
        EXPECT_EQ(batch.getDrawCalls(), 1);
    }

    SpriteBatch batch;
    OmbrixTest::TempDir dir;
};

// A circle, a star and a line: curved, concave, thin.
std::vector<Shape> sampler() {
    // Matched by name: std::to_string prints a float with six decimals, hence "40.000000".
    std::vector<Shape> few;
    for (const Shape& shape : shapes()) {
        if (shape.name == "circle of radius 40.000000" || shape.name == "concave star" ||
            shape.name == "line at 17.000000 degrees, 1.000000 thick") {
            few.push_back(shape);
        }
    }
    return few;
}

TEST_F(ShapeTest, EveryPixelIsWithinAnEighthOfTheExactCoverage) {
    for (const Shape& shape : shapes()) {
        check(shape, true, nullptr);
    }
}

TEST_F(ShapeTest, HardEdgesLightThePixelsWhoseCentreIsInside) {
    for (const Shape& shape : shapes()) {
        check(shape, false, nullptr);
    }
}

TEST_F(ShapeTest, ThicknessesAndEdgesFollowARotatedZoomedView) {
    // The same view goes both to the renderer and to the Mapping in check(), so the exact shape is
    // tested in the view's world.
    View view({180.0f, 140.0f}, {300.0f, 225.0f});
    view.setRotation(30.0f);
    for (const Shape& shape : shapes()) {
        check(shape, true, &view);
        check(shape, false, &view);
    }
}

TEST_F(ShapeTest, ARenderTextureTakesShapesAsTheWindowDoes) {
    // The same 400 x 300 as the window, so the texture's pixels map one to one onto the frame.
    const auto target = Ombrix::RenderTexture::create(400, 300);
    ASSERT_TRUE(target);
    for (const Shape& shape : sampler()) {
        SCOPED_TRACE(shape.name);
        target->begin();
        Renderer::clear({0.0f, 0.0f, 0.0f, 1.0f});
        batch.begin();
        shape.draw(batch, white);
        batch.end();
        target->end();
        gl.clear(0.0f, 0.0f, 0.0f);
        // Without blending, the copied texture's pixels replace the window's rather than being
        // blended a second time.
        Renderer::setBlendMode(BlendMode::None);
        Ombrix::Sprite::draw(target->getTexture(), 0.0f, 0.0f);
        Renderer::setBlendMode(BlendMode::Alpha);
        // No view was set, so the window's pixels and the world coincide.
        const Comparison c = compare(gl.read(), shape, Mapping(nullptr, {400.0f, 300.0f}), true);
        EXPECT_LE(c.worst, 0.125f + 1.0f / 255.0f) << "worst pixel " << c.where;
    }
}

TEST_F(ShapeTest, EveryBlendModeBlendsTheShapeAsASpriteOfItsCoverage) {
    // A ground colour that every mode changes visibly.
    const glm::vec3 ground{0.2f, 0.4f, 0.6f};
    const glm::vec4 colour{1.0f, 0.5f, 0.25f, 0.8f};
    // What the target shows where the shape covers `k` of a pixel.
    const struct {
        BlendMode mode;
        const char* name;
        // Modes that ignore alpha write whole pixels: only pixels wholly in or out are known.
        bool partial;
        // The expected colour for a given coverage k.
        std::function<glm::vec3(float)> expected;
    } modes[] = {
        {BlendMode::Alpha, "Alpha", true,
         [&](float k) {
             // At k = 1, a = 0.8 and the red channel is 1 * 0.8 + 0.2 * 0.2 = 0.84.
             const float a = colour.a * k;
             return glm::vec3(colour) * a + ground * (1.0f - a);
         }},
        {BlendMode::Add, "Add", true,
         [&](float k) {
             // At k = 1 the red channel is min(0.8 + 0.2, 1) = 1.
             return glm::min(glm::vec3(colour) * colour.a * k + ground, glm::vec3(1.0f));
         }},
        {BlendMode::None, "None", false,
         [&](float k) { return k > 0.0f ? glm::vec3(colour) : ground; }},
        {BlendMode::Multiply, "Multiply", false,
         [&](float k) { return k > 0.0f ? glm::vec3(colour) * ground : ground; }},
    };
    for (const Shape& shape : sampler()) {
        // Computed once per shape and reused for all four modes.
        const std::vector<float> k = coverages(shape, Mapping(nullptr, {400.0f, 300.0f}), 400, 300);
        for (const auto& mode : modes) {
            SCOPED_TRACE(shape.name + ", " + mode.name);
            gl.clear(ground.r, ground.g, ground.b);
            Renderer::setBlendMode(mode.mode);
            batch.begin();
            shape.draw(batch, colour);
            batch.end();
            const Frame frame = gl.read();
            float worst = 0.0f;
            std::string where;
            // Skips a one-pixel border so the 3 x 3 neighbourhood below stays inside the frame.
            for (int y = 1; y < 299; ++y) {
                for (int x = 1; x < 399; ++x) {
                    const float here = k[static_cast<std::size_t>(y * 400 + x)];
                    // True only when the pixel and all 8 of its neighbours have zero coverage.
                    bool clear = true;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            clear = clear &&
                                    k[static_cast<std::size_t>((y + dy) * 400 + x + dx)] == 0.0f;
                        }
                    }
                    // For modes that write whole pixels, only fully covered pixels and pixels with
                    // a clear neighbourhood are checked; partly covered pixels and empty ones next
                    // to the shape are skipped.
                    if (!mode.partial && here < 1.0f && !clear) {
                        continue;
                    }
                    const glm::vec3 expected = mode.expected(here);
                    const Pixel seen = frame.at(x, y);
                    for (int channel = 0; channel < 3; ++channel) {
                        const float error = std::abs(
                            static_cast<float>(seen[static_cast<std::size_t>(channel)]) / 255.0f -
                            expected[channel]);
                        if (error > worst) {
                            worst = error;
                            where = std::to_string(x) + "," + std::to_string(y);
                        }
                    }
                }
            }
            // The coverage's eighth, scaled by how far the colour moves the ground.
            EXPECT_LE(worst, 0.125f * colour.a + 2.0f / 255.0f) << "worst at " << where;
        }
    }
}

TEST_F(ShapeTest, ShapesShareTheDrawCallOfTextAndSpritesAndKeepDrawOrder) {
    const auto font = Ombrix::Font::load("fonts/CabinBold.ttf", 12);
    ASSERT_TRUE(font);
    batch.begin();
    for (int i = 0; i < 10000; ++i) {
        // 100 columns 4 pixels apart; the rows wrap after 75 with i / 100 % 75, so the last 25
        // rows are drawn twice over.
        const float x = static_cast<float>(i % 100) * 4.0f;
        const float y = static_cast<float>(i / 100 % 75) * 4.0f;
        batch.drawRect({x + 0.5f, y + 0.25f, 2.5f, 2.5f}, {0.0f, 1.0f, 0.0f, 1.0f});
        // Text drawn between rectangles must still join the same draw call.
        batch.drawText(font, x, y + 3.0f, "i", white);
    }
    batch.end();
    EXPECT_EQ(batch.getDrawCalls(), 1);

    // A red sprite, a green rectangle over its right half, the sprite again further right:
    // one draw call, and each covers what came before it.
    const auto red = OmbrixTest::solidTexture(dir, "red", 8, 8, {255, 0, 0, 255});
    ASSERT_TRUE(red);
    gl.clear(0.0f, 0.0f, 0.0f);
    batch.begin();
    batch.draw(red, 10.0f, 10.0f);
    batch.drawRect({14.0f, 10.0f, 8.0f, 8.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    batch.drawCircle({30.0f, 14.0f}, 4.0f, {0.0f, 0.0f, 1.0f, 1.0f});
    batch.draw(red, 18.0f, 10.0f);
    batch.end();
    EXPECT_EQ(batch.getDrawCalls(), 1);
    const Frame frame = gl.read();
    // Only the first sprite reaches x 12.
    EXPECT_EQ(frame.at(12, 14), (Pixel{255, 0, 0, 255}));
    // x 15 lies under both the first sprite and the later green rectangle, which must win.
    EXPECT_EQ(frame.at(15, 14), (Pixel{0, 255, 0, 255}));
    // x 20 lies under both the green rectangle and the later sprite, which must win.
    EXPECT_EQ(frame.at(20, 14), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(frame.at(30, 14), (Pixel{0, 0, 255, 255}));
}

TEST_F(ShapeTest, BadInputDrawsNothingAndWarnsOncePerBatch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::function<void(SpriteBatch&)> draw;
    } cases[] = {
        {"rectangle of negative width",
         [](SpriteBatch& b) {
             b.drawRect({10, 10, -5, 5}, white);
         }},
        {"rectangle at NaN",
         [&](SpriteBatch& b) {
             b.drawRect({nan, 10, 5, 5}, white);
         }},
        {"outline of no thickness",
         [](SpriteBatch& b) {
             b.drawRectOutline({10, 10, 50, 50}, 0.0f, white);
         }},
        {"outline of infinite thickness",
         [&](SpriteBatch& b) {
             b.drawRectOutline({10, 10, 50, 50}, inf, white);
         }},
        {"line of negative thickness",
         [](SpriteBatch& b) {
             b.drawLine({10, 10}, {50, 50}, -1.0f, white);
         }},
        {"line to infinity",
         [&](SpriteBatch& b) {
             b.drawLine({10, 10}, {inf, 50}, 2.0f, white);
         }},
        {"polyline of one point",
         [](SpriteBatch& b) {
             b.drawPolyline({{10, 10}}, 2.0f, white);
         }},
        {"polyline through NaN",
         [&](SpriteBatch& b) {
             b.drawPolyline({{10, 10}, {nan, nan}, {50, 10}}, 2.0f, white);
         }},
        {"circle of radius 0",
         [](SpriteBatch& b) {
             b.drawCircle({50, 50}, 0.0f, white);
         }},
        {"circle of NaN radius",
         [&](SpriteBatch& b) {
             b.drawCircle({50, 50}, nan, white);
         }},
        {"circle outline of no thickness",
         [](SpriteBatch& b) {
             b.drawCircleOutline({50, 50}, 10.0f, 0.0f, white);
         }},
        {"polygon of two points",
         [](SpriteBatch& b) {
             b.drawPolygon({{10, 10}, {50, 50}}, white);
         }},
        {"polygon with an infinite corner",
         [&](SpriteBatch& b) {
             b.drawPolygon({{10, 10}, {50, 10}, {30, -inf}}, white);
         }},
        {"NaN colour",
         [&](SpriteBatch& b) {
             b.drawCircle({50, 50}, 10.0f, {nan, 1, 1, 1});
         }},
    };
    const std::string warning =
        "[WARNING] SpriteBatch::drawRect draws nothing: a negative size, a thickness or radius of "
        "0 "
        "or less, too few points, or a coordinate or colour that is not a finite number (reported "
        "once per batch)";
    for (const bool smooth : {true, false}) {
        batch.setSmoothShapes(smooth);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (smooth ? ", smooth" : ", hard"));
            gl.clear(0.0f, 0.0f, 0.0f);
            log.clear();
            // Two batches, each drawing the case twice, so the warning must come once per batch:
            // two lines in all.
            for (int frame = 0; frame < 2; ++frame) {
                batch.begin();
                c.draw(batch);
                c.draw(batch);
                batch.end();
                // Rejected shapes add no vertices, so the batch must not issue a draw call at all.
                EXPECT_EQ(batch.getDrawCalls(), 0);
            }
            EXPECT_EQ(log.lines().size(), 2U) << "one line per batch";
            // The frame's lit box must equal a default Box, the same as for a frame left black.
            EXPECT_EQ(gl.read().litBox(), (OmbrixTest::Box{}));
        }
    }
    log.clear();
    batch.begin();
    // The first case calls drawRect, the method the exact warning text names.
    cases[0].draw(batch);
    batch.end();
    EXPECT_EQ(log.lines(), std::vector<std::string>{warning});
}

// What the checks let through however odd: drawn as well as it can be, without a fault (the
// sanitizer build runs this too) and without a warning.
TEST_F(ShapeTest, DegenerateShapesDrawWithoutFault) {
    const struct {
        const char* name;
        std::function<void(SpriteBatch&)> draw;
    } cases[] = {
        {"bow tie",
         [](SpriteBatch& b) {
             b.drawPolygon({{10, 10}, {60, 60}, {60, 10}, {10, 60}}, white);
         }},
        {"collinear polygon",
         [](SpriteBatch& b) {
             b.drawPolygon({{10, 10}, {20, 20}, {30, 30}}, white);
         }},
        {"polygon of one point repeated",
         [](SpriteBatch& b) {
             b.drawPolygon({{10, 10}, {10, 10}, {10, 10}, {10, 10}}, white);
         }},
        {"polyline turning back on itself",
         [](SpriteBatch& b) {
             b.drawPolyline({{10, 10}, {100, 10}, {20, 10.01f}, {90, 10}}, 6.0f, white);
         }},
        {"thin polyline turning back",
         [](SpriteBatch& b) {
             b.drawPolyline({{10, 10}, {100, 10}, {20, 10}}, 0.3f, white, true);
         }},
        {"polyline of one point repeated",
         [](SpriteBatch& b) {
             b.drawPolyline({{10, 10}, {10, 10}}, 2.0f, white);
         }},
        {"line of no length",
         [](SpriteBatch& b) {
             b.drawLine({10, 10}, {10, 10}, 2.0f, white);
         }},
        {"huge circle",
         [](SpriteBatch& b) {
             b.drawCircle({10, 10}, 1e30f, white);
         }},
        {"tiny circle",
         [](SpriteBatch& b) {
             b.drawCircle({10, 10}, 1e-30f, white);
         }},
        {"huge rectangle",
         [](SpriteBatch& b) {
             b.drawRect({-1e30f, -1e30f, 3e30f, 3e30f}, white);
         }},
        {"outline thicker than the rectangle",
         [](SpriteBatch& b) {
             b.drawRectOutline({10, 10, 20, 10}, 50.0f, white);
         }},
        {"ring thicker than the circle",
         [](SpriteBatch& b) {
             b.drawCircleOutline({50, 50}, 10.0f, 50.0f, white);
         }},
        {"huge thickness",
         [](SpriteBatch& b) {
             b.drawLine({10, 10}, {20, 20}, 1e30f, white);
         }},
    };
    for (const bool smooth : {true, false}) {
        batch.setSmoothShapes(smooth);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (smooth ? ", smooth" : ", hard"));
            batch.begin();
            c.draw(batch);
            batch.end();
            // At most one draw call: some degenerate shapes may add nothing to draw.
            EXPECT_LE(batch.getDrawCalls(), 1);
            // The log is never cleared in this test, so each check covers every case drawn before
            // it.
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

TEST_F(ShapeTest, DrawingShapesAllocatesNothingAfterTheFirstFrame) {
    const Points polygon = star({200.0f, 150.0f}, 40.0f, 15.0f, 7);
    // The game's own list, filled in place: only the batch's allocations count.
    Points path(3);
    auto frame = [&] {
        batch.begin();
        for (int i = 0; i < 200; ++i) {
            const auto x = static_cast<float>(i % 40) * 10.0f;
            batch.drawRect({x, 10.0f, 6.5f, 3.5f}, white);
            batch.drawRectOutline({x, 20.0f, 8.0f, 8.0f}, 1.5f, white);
            // Thicknesses from 0.5 to 3.5 vary the vertex count of each line.
            batch.drawLine({x, 40.0f}, {x + 5.0f, 47.0f}, 0.5f + static_cast<float>(i % 4), white);
            path[0] = {x, 60.0f};
            path[1] = {x + 4.0f, 66.0f};
            path[2] = {x + 8.0f, 60.0f};
            // Alternating thickness and closing every third path make the polylines vary within a
            // frame.
            batch.drawPolyline(path, i % 2 == 0 ? 0.5f : 2.0f, white, i % 3 == 0);
            batch.drawCircle({x, 80.0f}, 0.5f + static_cast<float>(i % 9), white);
            batch.drawCircleOutline({x, 100.0f}, 5.0f, 1.0f, white);
            batch.drawPolygon(polygon, white);
        }
        batch.end();
    };
    for (const bool smooth : {true, false}) {
        batch.setSmoothShapes(smooth);
        // Two frames to warm up, so the batch's storage has reached its full size before counting
        // begins.
        frame();
        frame();
        // Counts only the allocations made while it exists, which covers the third frame alone.
        const OmbrixTest::AllocationCounter counter;
        frame();
        EXPECT_EQ(counter.allocations(), 0U) << (smooth ? "smooth" : "hard");
    }
}

} // namespace
