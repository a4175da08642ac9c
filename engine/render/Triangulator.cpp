#include "engine/render/Triangulator.hpp"

#include <cstddef>

namespace Ombrix::detail {
namespace {

float cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Strictly inside, or on an edge but none of the corners: a corner the ear shares with a
// bridge or a repeated point does not block it.
bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float winding) {
    if (p == a || p == b || p == c) {
        return false;
    }
    return cross(a, b, p) * winding >= 0.0f && cross(b, c, p) * winding >= 0.0f &&
           cross(c, a, p) * winding >= 0.0f;
}

} // namespace

void Triangulator::triangulate(const std::vector<glm::vec2>& polygon, std::vector<int>& triangles) {
    const auto count = static_cast<int>(polygon.size());
    cornerTests = 0;
    if (count < 3) {
        return;
    }
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 a = polygon[static_cast<std::size_t>(i)];
        const glm::vec2 b = polygon[static_cast<std::size_t>((i + 1) % count)];
        area += a.x * b.y - b.x * a.y;
    }
    const float winding = area < 0.0f ? -1.0f : 1.0f;
    remaining.clear();
    for (int i = 0; i < count; ++i) {
        remaining.push_back(i);
    }
    auto at = [&](int slot) {
        return polygon[static_cast<std::size_t>(remaining[static_cast<std::size_t>(slot)])];
    };
    // Only a corner that turns against the winding (or not at all) can lie inside an ear: the
    // others need no test, which keeps a convex polygon's cost linear.
    auto reflexAt = [&](int slot) {
        const auto size = static_cast<int>(remaining.size());
        return cross(at((slot + size - 1) % size), at(slot), at((slot + 1) % size)) * winding <=
               0.0f;
    };
    reflex.clear();
    for (int i = 0; i < count; ++i) {
        reflex.push_back(reflexAt(i) ? 1 : 0);
    }
    int slot = 0;
    // Each pass over the corners without an ear clips one anyway: at most n passes per corner.
    int misses = 0;
    while (remaining.size() > 3) {
        const auto size = static_cast<int>(remaining.size());
        const int previous = (slot + size - 1) % size;
        const int next = (slot + 1) % size;
        const glm::vec2 a = at(previous);
        const glm::vec2 b = at(slot);
        const glm::vec2 c = at(next);
        const float turn = cross(a, b, c) * winding;
        bool ear = turn > 0.0f;
        for (int other = 0; ear && other < size; ++other) {
            if (reflex[static_cast<std::size_t>(other)] != 0 && other != previous &&
                other != slot && other != next) {
                ++cornerTests;
                ear = !inside(at(other), a, b, c, winding);
            }
        }
        // A collinear corner is a triangle of no area: cut it off as one.
        if (ear || turn == 0.0f || misses >= size) {
            triangles.push_back(remaining[static_cast<std::size_t>(previous)]);
            triangles.push_back(remaining[static_cast<std::size_t>(slot)]);
            triangles.push_back(remaining[static_cast<std::size_t>(next)]);
            remaining.erase(remaining.begin() + slot);
            reflex.erase(reflex.begin() + slot);
            const auto left = static_cast<int>(remaining.size());
            slot = slot % left;
            const int before = (slot + left - 1) % left;
            reflex[static_cast<std::size_t>(before)] = reflexAt(before) ? 1 : 0;
            reflex[static_cast<std::size_t>(slot)] = reflexAt(slot) ? 1 : 0;
            misses = 0;
        } else {
            slot = next;
            ++misses;
        }
    }
    triangles.push_back(remaining[0]);
    triangles.push_back(remaining[1]);
    triangles.push_back(remaining[2]);
}

} // namespace Ombrix::detail
