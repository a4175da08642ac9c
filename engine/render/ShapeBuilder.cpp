#include "engine/render/ShapeBuilder.hpp"

#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace Ombrix::detail {
namespace {

constexpr float pi = 3.14159265358979f;
// Turns gentler than this join their bands at the mitre; sharper ones get a corner cell.
constexpr float straightCosine = 0.906f;
// The most a circle's edges stray inside it, in pixels: far below an eighth of a pixel.
constexpr float circleTolerance = 0.04f;
// Hard edges light a pixel by its centre: a tighter fit, so that only centres this close to
// the circle can land on the wrong side.
constexpr float hardCircleTolerance = 0.005f;
// Radii below this (pixels) take coverages measured at rings a quarter pixel apart.
constexpr float smallRadius = 2.5f;

float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

glm::vec2 leftOf(glm::vec2 direction) {
    return {-direction.y, direction.x};
}

float signedArea(const std::vector<glm::vec2>& polygon) {
    float area = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        area += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return area / 2.0f;
}

/// The part of the pixel centred on a corner inside both edges through it, whose outward
/// normals are `a` and `b`.
float wedgeCoverage(glm::vec2 a, glm::vec2 b) {
    std::array<glm::vec2, 8> polygon{glm::vec2{-0.5f, -0.5f}, glm::vec2{0.5f, -0.5f},
                                     glm::vec2{0.5f, 0.5f}, glm::vec2{-0.5f, 0.5f}};
    std::array<glm::vec2, 8> clipped{};
    int count = 4;
    for (const glm::vec2 normal : {a, b}) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const glm::vec2 p = polygon[static_cast<std::size_t>(i)];
            const glm::vec2 q = polygon[static_cast<std::size_t>((i + 1) % count)];
            const float dp = glm::dot(normal, p);
            const float dq = glm::dot(normal, q);
            if (dp <= 0.0f) {
                clipped[static_cast<std::size_t>(kept++)] = p;
            }
            if ((dp < 0.0f) != (dq < 0.0f) && dp != dq) {
                clipped[static_cast<std::size_t>(kept++)] = p + (q - p) * (dp / (dp - dq));
            }
        }
        polygon = clipped;
        count = kept;
    }
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        area += cross(polygon[static_cast<std::size_t>(i)],
                      polygon[static_cast<std::size_t>((i + 1) % count)]);
    }
    return std::abs(area) / 2.0f;
}

/// The part of a pixel `distance` from a disc's centre that the disc covers, on a 16 x 16 grid,
/// averaged over a pixel on an axis and one on a diagonal.
float discCoverage(float radius, float distance) {
    int inside = 0;
    const float diagonal = distance * 0.70710678f;
    for (const glm::vec2 centre : {glm::vec2{distance, 0.0f}, glm::vec2{diagonal, diagonal}}) {
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                const glm::vec2 p =
                    centre + glm::vec2{(static_cast<float>(i) + 0.5f) / 16.0f - 0.5f,
                                       (static_cast<float>(j) + 0.5f) / 16.0f - 0.5f};
                inside += glm::dot(p, p) <= radius * radius ? 1 : 0;
            }
        }
    }
    return static_cast<float>(inside) / 512.0f;
}

/// The coverage of a disc of `radius` pixels against distance from its centre, linear between
/// the radii: one pixel wide about the edge for large discs, measured for small ones.
struct Profile {
    std::array<float, 9> radii{};
    std::array<float, 9> coverages{};
    int count = 0;

    void add(float radius, float coverage) {
        radii[static_cast<std::size_t>(count)] = radius;
        coverages[static_cast<std::size_t>(count++)] = coverage;
    }

    [[nodiscard]] float at(float distance) const {
        if (distance <= radii[0]) {
            return coverages[0];
        }
        for (int i = 1; i < count; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (distance <= radii[k]) {
                const float t = (distance - radii[k - 1]) / (radii[k] - radii[k - 1]);
                return coverages[k - 1] + (coverages[k] - coverages[k - 1]) * t;
            }
        }
        return 0.0f;
    }
};

Profile discProfile(float radius) {
    Profile profile;
    if (radius >= smallRadius) {
        profile.add(0.0f, 1.0f);
        profile.add(radius - 0.5f, 1.0f);
        profile.add(radius + 0.5f, 0.0f);
        return profile;
    }
    profile.add(0.0f, discCoverage(radius, 0.0f));
    for (const float step : {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f}) {
        if (radius + step > 0.05f) {
            profile.add(radius + step, discCoverage(radius, radius + step));
        }
    }
    profile.add(radius + 0.75f, 0.0f);
    return profile;
}

} // namespace

void ShapeBuilder::setView(const glm::mat2& linear, glm::vec2 offset) {
    this->linear = linear;
    this->offset = offset;
    const float determinant = glm::determinant(linear);
    inverse = determinant != 0.0f ? glm::inverse(linear) : glm::mat2(1.0f);
    scale = std::sqrt(std::abs(determinant));
    // The circles' table holds lengths under the view.
    tableSides = 0;
}

void ShapeBuilder::quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    for (const Corner* corner : {&a, &b, &c, &d}) {
        corners.push_back({inverse * (corner->at - offset), corner->coverage});
    }
}

void ShapeBuilder::rect(glm::vec2 position, glm::vec2 size) {
    const glm::vec2 origin = toPixels(position);
    const glm::vec2 across = linear * glm::vec2{size.x, 0.0f};
    const glm::vec2 down = linear * glm::vec2{0.0f, size.y};
    const float width = glm::length(across);
    const float height = glm::length(down);
    // A view that scales unevenly and turns makes a parallelogram of it.
    if (std::abs(glm::dot(across, down)) > 1e-4f * width * height) {
        path.clear();
        for (const glm::vec2 corner :
             {origin, origin + across, origin + across + down, origin + down}) {
            path.push_back(corner);
        }
        fill(path, nullptr);
        return;
    }
    box(origin + (across + down) / 2.0f, across / width, {width / 2.0f, height / 2.0f});
}

void ShapeBuilder::rectOutline(glm::vec2 position, glm::vec2 size, float thickness) {
    if (2.0f * thickness >= std::min(size.x, size.y)) {
        rect(position, size);
        return;
    }
    const glm::vec2 origin = toPixels(position);
    const glm::vec2 across = linear * glm::vec2{size.x, 0.0f};
    const glm::vec2 down = linear * glm::vec2{0.0f, size.y};
    const float width = glm::length(across);
    const float height = glm::length(down);
    if (smooth && std::abs(glm::dot(across, down)) <= 1e-4f * width * height) {
        const glm::vec2 band = glm::vec2{width / size.x, height / size.y} * thickness;
        const glm::vec2 half{width / 2.0f, height / 2.0f};
        boxRing(origin + (across + down) / 2.0f, across / width, half, half - band);
        return;
    }
    // Along the middle of the band, closed.
    const float half = thickness / 2.0f;
    const glm::vec2 a = position + half;
    const glm::vec2 b = position + size - half;
    loop.clear();
    for (const glm::vec2 corner : {a, glm::vec2{b.x, a.y}, b, glm::vec2{a.x, b.y}}) {
        loop.push_back(corner);
    }
    polyline(loop, thickness, true);
}

void ShapeBuilder::line(glm::vec2 from, glm::vec2 to, float thickness) {
    const glm::vec2 start = toPixels(from);
    const glm::vec2 along = toPixels(to) - start;
    const float length = glm::length(along);
    if (length == 0.0f) {
        return;
    }
    box(start + along / 2.0f, along / length, {length / 2.0f, thickness * scale / 2.0f});
}

void ShapeBuilder::polyline(const std::vector<glm::vec2>& points, float thickness, bool closed) {
    path.clear();
    for (const glm::vec2 point : points) {
        const glm::vec2 p = toPixels(point);
        if (path.empty() || glm::length(p - path.back()) > 1e-4f) {
            path.push_back(p);
        }
    }
    if (closed && path.size() > 1 && glm::length(path.front() - path.back()) <= 1e-4f) {
        path.pop_back();
    }
    if (path.size() < 2) {
        return;
    }
    closed = closed && path.size() > 2;
    const float width = thickness * scale;
    if (smooth && width < 1.0f) {
        // A join too sharp to mitre would fold the strip over itself: the pieces overlap
        // instead.
        for (std::size_t i = closed ? 0 : 1; i < (closed ? path.size() : path.size() - 1); ++i) {
            const glm::vec2 in =
                glm::normalize(path[i] - path[(i + path.size() - 1) % path.size()]);
            const glm::vec2 out = glm::normalize(path[(i + 1) % path.size()] - path[i]);
            if (1.0f / std::sqrt((1.0f + glm::dot(in, out)) / 2.0f) > miterLimit) {
                pieces(path, width / 2.0f, closed);
                return;
            }
        }
        strip(path, width, closed);
    } else {
        outline(path, width / 2.0f, closed);
    }
}

void ShapeBuilder::polygon(const std::vector<glm::vec2>& points) {
    path.clear();
    for (const glm::vec2 point : points) {
        const glm::vec2 p = toPixels(point);
        if (path.empty() || glm::length(p - path.back()) > 1e-4f) {
            path.push_back(p);
        }
    }
    if (path.size() > 1 && glm::length(path.front() - path.back()) <= 1e-4f) {
        path.pop_back();
    }
    if (path.size() < 3 || signedArea(path) == 0.0f) {
        return;
    }
    fill(path, nullptr);
}

void ShapeBuilder::box(glm::vec2 centre, glm::vec2 axis, glm::vec2 half) {
    const glm::vec2 side = leftOf(axis);
    if (!smooth) {
        const glm::vec2 x = axis * half.x;
        const glm::vec2 y = side * half.y;
        quad({centre - x - y, 1.0f}, {centre + x - y, 1.0f}, {centre + x + y, 1.0f},
             {centre - x + y, 1.0f});
        return;
    }
    // Each axis alone: the box's extent seen through a pixel, a trapezoid that peaks at the
    // box's size when that is below a pixel. Across both, their product.
    auto nodes = [](float h) {
        const float inner = std::abs(h - 0.5f);
        return std::array<float, 4>{-(h + 0.5f), -inner, inner, h + 0.5f};
    };
    auto peaks = [](float h) {
        const float peak = std::min(2.0f * h, 1.0f);
        return std::array<float, 4>{0.0f, peak, peak, 0.0f};
    };
    const std::array<float, 4> xs = nodes(half.x);
    const std::array<float, 4> ys = nodes(half.y);
    const std::array<float, 4> xc = peaks(half.x);
    const std::array<float, 4> yc = peaks(half.y);
    std::array<std::array<Corner, 4>, 4> grid{};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            grid[i][j] = {centre + axis * xs[i] + side * ys[j], xc[i] * yc[j]};
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            const Corner& a = grid[i][j];
            const Corner& b = grid[i + 1][j];
            const Corner& c = grid[i + 1][j + 1];
            const Corner& d = grid[i][j + 1];
            if (i == 1 || j == 1) {
                quad(a, b, c, d);
                continue;
            }
            // Bilinear in a corner cell: four triangles about its middle.
            const Corner middle{(a.at + b.at + c.at + d.at) / 4.0f,
                                (a.coverage + b.coverage + c.coverage + d.coverage) / 4.0f};
            quad(middle, a, b, c);
            quad(middle, c, d, a);
        }
    }
}

void ShapeBuilder::boxRing(glm::vec2 centre, glm::vec2 axis, glm::vec2 outer, glm::vec2 hole) {
    const glm::vec2 side = leftOf(axis);
    // Each box's coverage is the product of a trapezoid along each axis; the ring's is the
    // outer box's less the hole's, bilinear between the corners of both boxes' grids.
    auto trapezoid = [](float h, float at) {
        const float inner = std::abs(h - 0.5f);
        const float peak = std::min(2.0f * h, 1.0f);
        const float d = std::abs(at);
        if (d <= inner) {
            return peak;
        }
        return d >= h + 0.5f ? 0.0f : peak * (h + 0.5f - d) / (h + 0.5f - inner);
    };
    auto nodes = [](float a, float b) {
        std::array<float, 8> n{-(a + 0.5f), -std::abs(a - 0.5f), std::abs(a - 0.5f), a + 0.5f,
                               -(b + 0.5f), -std::abs(b - 0.5f), std::abs(b - 0.5f), b + 0.5f};
        std::sort(n.begin(), n.end());
        return n;
    };
    const std::array<float, 8> xs = nodes(outer.x, hole.x);
    const std::array<float, 8> ys = nodes(outer.y, hole.y);
    std::array<std::array<Corner, 8>, 8> grid{};
    for (std::size_t i = 0; i < 8; ++i) {
        for (std::size_t j = 0; j < 8; ++j) {
            const float coverage = trapezoid(outer.x, xs[i]) * trapezoid(outer.y, ys[j]) -
                                   trapezoid(hole.x, xs[i]) * trapezoid(hole.y, ys[j]);
            grid[i][j] = {centre + axis * xs[i] + side * ys[j], std::max(coverage, 0.0f)};
        }
    }
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t j = 0; j < 7; ++j) {
            const Corner& a = grid[i][j];
            const Corner& b = grid[i + 1][j];
            const Corner& c = grid[i + 1][j + 1];
            const Corner& d = grid[i][j + 1];
            if (a.coverage + b.coverage + c.coverage + d.coverage == 0.0f) {
                continue;
            }
            const Corner middle{(a.at + b.at + c.at + d.at) / 4.0f,
                                (a.coverage + b.coverage + c.coverage + d.coverage) / 4.0f};
            quad(middle, a, b, c);
            quad(middle, c, d, a);
        }
    }
}

void ShapeBuilder::fill(const std::vector<glm::vec2>& contour, const std::vector<glm::vec2>* hole) {
    const std::vector<glm::vec2>* outer = &contour;
    const std::vector<glm::vec2>* inner = hole;
    if (smooth) {
        innerContour.clear();
        fringe(contour, innerContour);
        outer = &innerContour;
        if (hole != nullptr) {
            innerHole.clear();
            fringe(*hole, innerHole);
            inner = &innerHole;
        }
    }
    if (inner == nullptr) {
        triangulated(*outer);
        return;
    }
    // One polygon: the outline, a bridge to the hole, round the hole and back over the bridge.
    bridged.assign(outer->begin(), outer->end());
    bridged.push_back(outer->front());
    bridged.insert(bridged.end(), inner->begin(), inner->end());
    bridged.push_back(inner->front());
    triangulated(bridged);
}

void ShapeBuilder::fringe(const std::vector<glm::vec2>& contour, std::vector<glm::vec2>& inner) {
    const std::size_t count = contour.size();
    // Outward normals are on the right of each edge when the contour winds positively.
    const float winding = windingOverride != 0.0f      ? windingOverride
                          : signedArea(contour) > 0.0f ? 1.0f
                                                       : -1.0f;
    starts.resize(count);
    ends.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 v = contour[i];
        const glm::vec2 before = contour[(i + count - 1) % count];
        const glm::vec2 after = contour[(i + 1) % count];
        const glm::vec2 inDirection = glm::normalize(v - before);
        const glm::vec2 outDirection = glm::normalize(after - v);
        const glm::vec2 a = -leftOf(inDirection) * winding;
        const glm::vec2 b = -leftOf(outDirection) * winding;
        const float determinant = cross(a, b);
        if (glm::dot(inDirection, outDirection) > straightCosine || std::abs(determinant) < 1e-4f) {
            const float dot = glm::dot(a, b);
            const glm::vec2 mitre = dot > -0.9f ? (a + b) / (1.0f + dot) : a;
            const BandEnd end{{v - mitre * 0.5f, 1.0f}, {v + mitre * 0.5f, 0.0f}};
            starts[i] = end;
            ends[i] = end;
            inner.push_back(end.inner.at);
            continue;
        }
        // The point whose distances outside the edges in and out are s and t.
        auto at = [&](float s, float t) {
            return v + glm::vec2{s * b.y - t * a.y, a.x * t - b.x * s} / determinant;
        };
        const bool convex = cross(inDirection, outDirection) * winding > 0.0f;
        const glm::vec2 deep = at(-0.5f, -0.5f);
        const glm::vec2 outsideIn = at(0.5f, -0.5f);
        const glm::vec2 outsideOut = at(-0.5f, 0.5f);
        const glm::vec2 far = at(0.5f, 0.5f);
        // A corner so sharp that its cell would reach past its edges (a sliver): the bands
        // narrow to the corner itself, whose few pixels hold little of the shape.
        const float shortest = std::min(glm::length(v - before), glm::length(after - v));
        if (std::max({glm::length(deep - v), glm::length(far - v), glm::length(outsideIn - v),
                      glm::length(outsideOut - v)}) > shortest) {
            const BandEnd end{{v, 1.0f}, {v, 0.0f}};
            starts[i] = end;
            ends[i] = end;
            inner.push_back(v);
            continue;
        }
        if (convex) {
            const Corner middle{v, wedgeCoverage(a, b)};
            const Corner cellDeep{deep, 1.0f};
            const Corner cellIn{outsideIn, 0.0f};
            const Corner cellOut{outsideOut, 0.0f};
            const Corner cellFar{far, 0.0f};
            quad(middle, cellDeep, cellIn, cellFar);
            quad(middle, cellFar, cellOut, cellDeep);
            ends[i] = {cellDeep, cellIn};
            starts[i] = {cellDeep, cellOut};
            inner.push_back(deep);
        } else {
            const Corner middle{v, 1.0f - wedgeCoverage(-a, -b)};
            const Corner cellDeep{deep, 1.0f};
            const Corner cellIn{outsideIn, 1.0f};
            const Corner cellOut{outsideOut, 1.0f};
            const Corner cellFar{far, 0.0f};
            quad(middle, cellDeep, cellIn, cellFar);
            quad(middle, cellFar, cellOut, cellDeep);
            ends[i] = {cellOut, cellFar};
            starts[i] = {cellIn, cellFar};
            inner.push_back(outsideOut);
            inner.push_back(deep);
            inner.push_back(outsideIn);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const BandEnd& start = starts[i];
        const BandEnd& end = ends[(i + 1) % count];
        quad(start.inner, end.inner, end.outer, start.outer);
    }
}

void ShapeBuilder::outline(const std::vector<glm::vec2>& path, float half, bool closed) {
    const std::size_t count = path.size();
    const std::size_t segments = closed ? count : count - 1;
    // Where the inside of a turn meets, along the segments, from their shared point: when the
    // meetings at both ends of a segment pass each other the outline crosses itself, and the
    // stroke is drawn as its pieces instead.
    reaches.assign(count, 0.0f);
    for (std::size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i) {
        const glm::vec2 inDirection = glm::normalize(path[i] - path[(i + count - 1) % count]);
        const glm::vec2 outDirection = glm::normalize(path[(i + 1) % count] - path[i]);
        const float dot = glm::dot(inDirection, outDirection);
        reaches[i] = dot > -0.999f
                         ? half * std::abs(cross(inDirection, outDirection)) / (1.0f + dot)
                         : std::numeric_limits<float>::infinity();
    }
    for (std::size_t i = 0; i < segments; ++i) {
        const std::size_t next = (i + 1) % count;
        if (reaches[i] + reaches[next] > glm::length(path[next] - path[i])) {
            pieces(path, half, closed);
            return;
        }
    }
    left.clear();
    right.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 p = path[i];
        const bool first = !closed && i == 0;
        const bool last = !closed && i == count - 1;
        const glm::vec2 inDirection =
            first ? glm::normalize(path[1] - p) : glm::normalize(p - path[(i + count - 1) % count]);
        const glm::vec2 outDirection =
            last ? inDirection : glm::normalize(path[(i + 1) % count] - p);
        const glm::vec2 a = leftOf(inDirection);
        const glm::vec2 b = leftOf(outDirection);
        const float dot = glm::dot(a, b);
        const glm::vec2 mitre = dot > -0.999f ? (a + b) / (1.0f + dot) : a;
        if (glm::length(mitre) <= miterLimit) {
            left.push_back(p + mitre * half);
            right.push_back(p - mitre * half);
        } else if (cross(inDirection, outDirection) > 0.0f) {
            // Turning left: the bevel is on the right.
            left.push_back(p + mitre * half);
            right.push_back(p - a * half);
            right.push_back(p - b * half);
        } else {
            left.push_back(p + a * half);
            left.push_back(p + b * half);
            right.push_back(p - mitre * half);
        }
    }
    // The stroke lies on the right of each contour as it runs.
    windingOverride = -1.0f;
    if (closed) {
        std::reverse(right.begin() + 1, right.end());
        fill(left, &right);
    } else {
        left.insert(left.end(), right.rbegin(), right.rend());
        fill(left, nullptr);
    }
    windingOverride = 0.0f;
}

void ShapeBuilder::pieces(const std::vector<glm::vec2>& path, float half, bool closed) {
    const std::size_t count = path.size();
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec2 from = path[i];
        const glm::vec2 along = path[(i + 1) % count] - from;
        const float length = glm::length(along);
        box(from + along / 2.0f, along / length, {length / 2.0f, half});
    }
    // Each turn's outside: the mitre, or the bevel past the limit.
    for (std::size_t i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i) {
        const glm::vec2 p = path[i];
        const glm::vec2 inDirection = glm::normalize(p - path[(i + count - 1) % count]);
        const glm::vec2 outDirection = glm::normalize(path[(i + 1) % count] - p);
        const float side = cross(inDirection, outDirection) > 0.0f ? -1.0f : 1.0f;
        const glm::vec2 a = leftOf(inDirection) * side;
        const glm::vec2 b = leftOf(outDirection) * side;
        const float dot = glm::dot(a, b);
        if (dot > 0.9999f || dot < -0.9999f) {
            continue;
        }
        // From a point inside both segments' boxes, so that the piece is no sliver and its
        // inner edges smooth only where the boxes cover wholly.
        wedge.clear();
        wedge.push_back(p - glm::normalize(a + b) * half);
        wedge.push_back(p + a * half);
        const glm::vec2 mitre = dot > -0.999f ? (a + b) / (1.0f + dot) : a;
        if (glm::length(mitre) <= miterLimit) {
            wedge.push_back(p + mitre * half);
        }
        wedge.push_back(p + b * half);
        fill(wedge, nullptr);
    }
}

void ShapeBuilder::strip(const std::vector<glm::vec2>& path, float width, bool closed) {
    const std::size_t count = path.size();
    const float outer = width / 2.0f + 0.5f;
    const float inner = 0.5f - width / 2.0f;
    const std::array<float, 4> offsets{-outer, -inner, inner, outer};
    const std::array<float, 4> peaks{0.0f, width, width, 0.0f};
    auto direction = [&](std::size_t from, std::size_t to) {
        return glm::normalize(path[to % count] - path[from % count]);
    };
    // The pixel-wide ramp at an open end, from `base` (inside) outwards along `out`.
    auto cap = [&](glm::vec2 base, glm::vec2 out, glm::vec2 across) {
        std::array<Corner, 4> in{};
        std::array<Corner, 4> beyond{};
        for (std::size_t k = 0; k < 4; ++k) {
            in[k] = {base + across * offsets[k], peaks[k]};
            beyond[k] = {base + out + across * offsets[k], 0.0f};
        }
        for (std::size_t k = 0; k < 3; ++k) {
            if (k == 1) {
                quad(in[k], in[k + 1], beyond[k + 1], beyond[k]);
                continue;
            }
            const Corner middle{(in[k].at + in[k + 1].at + beyond[k].at + beyond[k + 1].at) / 4.0f,
                                (in[k].coverage + in[k + 1].coverage) / 4.0f};
            quad(middle, in[k], in[k + 1], beyond[k + 1]);
            quad(middle, beyond[k + 1], beyond[k], in[k]);
        }
    };
    std::array<Corner, 4> previous{};
    std::array<Corner, 4> current{};
    for (std::size_t i = 0; i <= (closed ? count : count - 1); ++i) {
        const std::size_t at = i % count;
        glm::vec2 p = path[at];
        glm::vec2 across;
        if (!closed && (i == 0 || i == count - 1)) {
            const glm::vec2 along = i == 0 ? direction(0, 1) : direction(count - 2, count - 1);
            const float length = glm::length(i == 0 ? path[1] - path[0] : p - path[count - 2]);
            const float shift = std::min(0.5f, length / 2.0f);
            across = leftOf(along);
            p += i == 0 ? along * shift : -along * shift;
            cap(p, (i == 0 ? -along : along) * (2.0f * shift), across);
        } else {
            const glm::vec2 a = leftOf(direction(at + count - 1, at));
            const glm::vec2 b = leftOf(direction(at, at + 1));
            const float dot = glm::dot(a, b);
            across = dot > -0.999f ? (a + b) / (1.0f + dot) : a;
            // Sharper joins went to pieces(); this only keeps rounding at the limit in bounds.
            const float length = glm::length(across);
            if (length > miterLimit) {
                across *= miterLimit / length;
            }
        }
        for (std::size_t k = 0; k < 4; ++k) {
            current[k] = {p + across * offsets[k], peaks[k]};
        }
        if (i > 0) {
            for (std::size_t k = 0; k < 3; ++k) {
                quad(previous[k], current[k], current[k + 1], previous[k + 1]);
            }
        }
        previous = current;
    }
}

void ShapeBuilder::circle(glm::vec2 centre, float radius, float thickness) {
    const float pixels = radius * scale;
    const bool ring = thickness < radius;
    const float holePixels = (radius - thickness) * scale;
    radii.clear();
    coverages.clear();
    if (!smooth) {
        radii.push_back(ring ? holePixels : 0.0f);
        radii.push_back(pixels);
        coverages.assign(2, 1.0f);
    } else {
        // Coverage against distance from the centre: the disc's, less the hole's for a ring.
        const Profile outer = discProfile(pixels);
        const Profile hole = ring ? discProfile(holePixels) : Profile{};
        for (int i = 0; i < outer.count; ++i) {
            radii.push_back(outer.radii[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < hole.count; ++i) {
            radii.push_back(hole.radii[static_cast<std::size_t>(i)]);
        }
        std::sort(radii.begin(), radii.end());
        radii.erase(std::unique(radii.begin(), radii.end()), radii.end());
        for (const float r : radii) {
            coverages.push_back(outer.at(r) - (hole.count > 0 ? hole.at(r) : 0.0f));
        }
        // Nothing is covered inside a ring's hole: start at its last empty radius.
        std::size_t first = 0;
        while (first + 1 < radii.size() && coverages[first] <= 0.0f &&
               coverages[first + 1] <= 0.0f) {
            ++first;
        }
        radii.erase(radii.begin(), radii.begin() + static_cast<std::ptrdiff_t>(first));
        coverages.erase(coverages.begin(), coverages.begin() + static_cast<std::ptrdiff_t>(first));
    }
    // Enough sides that they stray from the circle by far less than a pixel's eighth.
    const float largest = radius * std::max(glm::length(linear[0]), glm::length(linear[1])) + 0.5f;
    const float tolerance = smooth ? circleTolerance : hardCircleTolerance;
    int sides = 8;
    if (largest > tolerance * 2.0f) {
        // In doubles, and capped before the cast: a huge circle's angle rounds to 0.
        const double angle = std::acos(1.0 - static_cast<double>(tolerance) / largest);
        sides = angle > 0.0 ? static_cast<int>(std::min(std::ceil(pi / angle), 4096.0)) : 4096;
        sides = std::clamp(sides + sides % 2, 8, 4096);
    }
    if (sides != tableSides) {
        directions.clear();
        lengths.clear();
        for (int k = 0; k <= sides; ++k) {
            const double angle = 2.0 * 3.14159265358979323846 * k / sides;
            const glm::vec2 unit{static_cast<float>(std::cos(angle)),
                                 static_cast<float>(std::sin(angle))};
            directions.push_back(unit);
            lengths.push_back(glm::length(linear * unit));
        }
        tableSides = sides;
    }
    // Distances are pixels from the edge, which an uneven view stretches into an ellipse. The
    // corners are made in world coordinates directly: along each world direction, the pixel
    // distance over the pixels a world unit spans there.
    const auto count = static_cast<std::size_t>(sides);
    ringPoints.resize(radii.size() * (count + 1));
    for (std::size_t j = 0; j < radii.size(); ++j) {
        glm::vec2* row = ringPoints.data() + j * (count + 1);
        const float beyond = radii[j] - pixels;
        for (std::size_t k = 0; k <= count; ++k) {
            const float length = lengths[k];
            row[k] =
                radii[j] == 0.0f
                    ? centre
                    : centre + directions[k] * (std::max(0.0f, radius * length + beyond) / length);
        }
    }
    auto at = [&](std::size_t ring, std::size_t side) {
        return ShapeCorner{ringPoints[ring * (count + 1) + side], coverages[ring]};
    };
    std::size_t band = 0;
    if (radii.front() == 0.0f && radii.size() > 1) {
        const ShapeCorner hub{centre, coverages[0]};
        for (std::size_t k = 0; k < count; k += 2) {
            corners.push_back(hub);
            corners.push_back(at(1, k));
            corners.push_back(at(1, k + 1));
            corners.push_back(at(1, k + 2));
        }
        band = 1;
    }
    for (; band + 1 < radii.size(); ++band) {
        for (std::size_t k = 0; k < count; ++k) {
            corners.push_back(at(band, k));
            corners.push_back(at(band + 1, k));
            corners.push_back(at(band + 1, k + 1));
            corners.push_back(at(band, k + 1));
        }
    }
}

void ShapeBuilder::triangulated(const std::vector<glm::vec2>& polygon) {
    triangles.clear();
    triangulator.triangulate(polygon, triangles);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        triangle({polygon[static_cast<std::size_t>(triangles[i])], 1.0f},
                 {polygon[static_cast<std::size_t>(triangles[i + 1])], 1.0f},
                 {polygon[static_cast<std::size_t>(triangles[i + 2])], 1.0f});
    }
}

} // namespace Ombrix::detail
