/*
 * Checks a polygon triangulator only from its output index triples, for convex, concave,
 * collinear, repeated-corner and comb-shaped polygons in both windings. Each polygon must give n −
 * 2 triangles, each wound the same way as the polygon, whose areas add up to the polygon's own
 * area. The shoelace area gives the polygon's winding, and the cross product gives each triangle's
 * signed area. A second test reads the triangulator's count of corner tests to check that convex
 * corners cost nothing and that a comb stays well under a quadratic count.
 */
#include "engine/render/Triangulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using Ombrix::detail::Triangulator;
using Points = std::vector<glm::vec2>;

// Twice the signed area of triangle abc; for example a = (0, 0), b = (4, 0), c = (0, 3) gives 4 *
// 3 - 0 * 0 = 12, twice the area of 6.
float cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Shoelace formula, whose sign gives the winding; for the triangle (0, 0), (4, 0), (0, 3) the
// terms are 0, 12 and 0, so it returns 6.
float area(const Points& polygon) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 a = polygon[i];
        // The modulo wraps the last corner back to the first and so closes the polygon.
        const glm::vec2 b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0f;
}

Points regular(int corners, float radius) {
    Points points;
    for (int i = 0; i < corners; ++i) {
        // 6.2831853 is 2π, so the corners are spread evenly around the full circle.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// Teeth along the top of a bar: half of the corners turn against the winding.
Points comb(int teeth) {
    // The comb starts at the origin, adds four corners per tooth and closes at the bottom right,
    // so comb(200) has 4 * 200 + 2 = 802 corners.
    Points points{{0.0f, 0.0f}};
    for (int i = 0; i < teeth; ++i) {
        const auto x = static_cast<float>(i) * 2.0f;
        points.push_back({x, 10.0f});
        points.push_back({x + 1.0f, 10.0f});
        points.push_back({x + 1.0f, 2.0f});
        points.push_back({x + 2.0f, 2.0f});
    }
    points.push_back({static_cast<float>(teeth) * 2.0f, 0.0f});
    return points;
}

TEST(TriangulatorTest, TrianglesTileThePolygonInItsWinding) {
    Points star;
    // Ten corners at steps of π/5 with alternating radii of 50 and 20 make a five-pointed star
    // whose inner corners are reflex.
    for (int i = 0; i < 10; ++i) {
        const float angle = 3.14159265f * static_cast<float>(i) / 5.0f;
        const float r = i % 2 == 0 ? 50.0f : 20.0f;
        star.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    // The same corners in reverse order, so the expected winding and every triangle's sign flip.
    Points reversed(star.rbegin(), star.rend());
    const struct {
        const char* name;
        Points polygon;
    } cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}},
        {"convex, 2,000 corners", regular(2000, 100.0f)},
        {"concave star", star},
        {"concave star wound the other way", reversed},
        {"collinear run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {0, 1}}},
        {"repeated corner", {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"comb of 200 teeth", comb(200)},
    };
    // One triangulator is reused for every case, while each case collects into a fresh index
    // vector.
    Triangulator triangulator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> triangles;
        triangulator.triangulate(c.polygon, triangles);
        // A simple polygon of n corners splits into exactly n − 2 triangles, so 2,000 corners give
        // 1,998 triples or 5,994 indices. ASSERT stops the case before the indexing below.
        ASSERT_EQ(triangles.size(), (c.polygon.size() - 2) * 3);
        // Multiplying by this sign makes every correctly wound triangle non-negative in either
        // winding; the flat triangles of the collinear run and the repeated corner give 0 and
        // still pass.
        const float winding = area(c.polygon) > 0.0f ? 1.0f : -1.0f;
        float sum = 0.0f;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const float twice = cross(c.polygon[static_cast<std::size_t>(triangles[i])],
                                      c.polygon[static_cast<std::size_t>(triangles[i + 1])],
                                      c.polygon[static_cast<std::size_t>(triangles[i + 2])]) *
                                winding;
            EXPECT_GE(twice, 0.0f) << "triangle " << i / 3 << " is wound against the polygon";
            // The cross product is twice the area, hence the halving.
            sum += twice / 2.0f;
        }
        // Tiled exactly: the triangles' areas add up to the polygon's, none overlapping.
        EXPECT_NEAR(sum, std::abs(area(c.polygon)), 1e-3f * std::abs(area(c.polygon)));
    }
}

TEST(TriangulatorTest, OnlyCornersThatTurnBackAreTestedAgainstEars) {
    Triangulator triangulator;
    std::vector<int> triangles;
    // Every corner of a regular polygon is convex, so nothing has to be tested against an ear.
    triangulator.triangulate(regular(2000, 1000.0f), triangles);
    EXPECT_EQ(triangulator.getCornerTests(), 0) << "a convex polygon has none";
    // 800 corners, 400 of them reflex: each ear is tested against those left, not all corners.
    const Points teeth = comb(200);
    triangles.clear();
    triangulator.triangulate(teeth, triangles);
    const auto corners = static_cast<long long>(teeth.size());
    // For 802 corners the bound is 802 * 802 / 2 = 321,602 in long long, half of what testing
    // every corner against every ear would need.
    EXPECT_LE(triangulator.getCornerTests(), corners * corners / 2);
}

} // namespace
