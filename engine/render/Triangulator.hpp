#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace Ombrix::detail {

/// Cuts a simple polygon, convex or not, into triangles by clipping ears. Either winding; runs
/// of collinear corners and repeated corners are fine. A polygon that is not simple still
/// comes out as triangles over its corners, never as a hang. Keeps its work lists between
/// calls, so that after the first calls it allocates nothing.
class Triangulator {
public:
    /// Appends to `triangles` three corner indices per triangle, wound as `polygon` is.
    void triangulate(const std::vector<glm::vec2>& polygon, std::vector<int>& triangles);
    /// How many corners the last call tested against a candidate ear: its work, for tests.
    [[nodiscard]] long long getCornerTests() const { return cornerTests; }

private:
    std::vector<int> remaining;
    // 1 for each remaining corner that turns against the winding or not at all.
    std::vector<char> reflex;
    long long cornerTests = 0;
};

} // namespace Ombrix::detail
