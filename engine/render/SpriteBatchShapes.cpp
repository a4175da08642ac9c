// SpriteBatch's shapes: checked, cut by the ShapeBuilder, queued as untextured quads.
#include "engine/render/QuadStream.hpp"
#include "engine/render/RenderContext.hpp"
#include "engine/render/ShapeBuilder.hpp"
#include "engine/render/ViewTransform.hpp"
#include <Ombrix/log/Log.hpp>
#include <Ombrix/render/SpriteBatch.hpp>

#include <glm/mat2x2.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Ombrix {
namespace {

bool finite(float value) {
    return std::isfinite(value);
}

// Takes any glm vector through its length(), so a rectangle, a colour or a point fails when any
// one component is NaN or infinite.
template <typename Vector> bool finite(const Vector& v) {
    for (int i = 0; i < Vector::length(); ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

bool finite(const std::vector<glm::vec2>& points) {
    return std::all_of(points.begin(), points.end(), [](const glm::vec2& p) { return finite(p); });
}

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5, which is 128.
std::uint8_t unitByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

void SpriteBatch::setSmoothShapes(bool smooth) {
    shapes->setSmooth(smooth);
}

void SpriteBatch::drawRect(const glm::vec4& rect, const glm::vec4& colour) {
    // The whole check is made before the call, so startShape either warns once or prepares the
    // builder.
    if (!startShape("drawRect",
                    finite(rect) && finite(colour) && rect.z >= 0.0f && rect.w >= 0.0f)) {
        return;
    }
    // An empty rectangle covers nothing, rightly: no warning.
    if (rect.z > 0.0f && rect.w > 0.0f) {
        shapes->rect({rect.x, rect.y}, {rect.z, rect.w});
        queueShape(colour);
    }
}

void SpriteBatch::drawRectOutline(const glm::vec4& rect, float thickness, const glm::vec4& colour) {
    if (!startShape("drawRectOutline", finite(rect) && finite(colour) && finite(thickness) &&
                                           thickness > 0.0f && rect.z >= 0.0f && rect.w >= 0.0f)) {
        return;
    }
    // Zero width or height passes the check but draws nothing, without a warning.
    if (rect.z > 0.0f && rect.w > 0.0f) {
        shapes->rectOutline({rect.x, rect.y}, {rect.z, rect.w}, thickness);
        queueShape(colour);
    }
}

void SpriteBatch::drawLine(const glm::vec2& from, const glm::vec2& to, float thickness,
                           const glm::vec4& colour) {
    if (!startShape("drawLine", finite(from) && finite(to) && finite(colour) && finite(thickness) &&
                                    thickness > 0.0f)) {
        return;
    }
    shapes->line(from, to, thickness);
    queueShape(colour);
}

void SpriteBatch::drawPolyline(const std::vector<glm::vec2>& points, float thickness,
                               const glm::vec4& colour, bool closed) {
    // An open line needs two points; closed is passed on to the builder.
    if (!startShape("drawPolyline", points.size() >= 2 && finite(points) && finite(colour) &&
                                        finite(thickness) && thickness > 0.0f)) {
        return;
    }
    shapes->polyline(points, thickness, closed);
    queueShape(colour);
}

void SpriteBatch::drawCircle(const glm::vec2& centre, float radius, const glm::vec4& colour) {
    if (!startShape("drawCircle",
                    finite(centre) && finite(colour) && finite(radius) && radius > 0.0f)) {
        return;
    }
    // Passes the radius where drawCircleOutline passes its thickness.
    shapes->circle(centre, radius, radius);
    queueShape(colour);
}

void SpriteBatch::drawCircleOutline(const glm::vec2& centre, float radius, float thickness,
                                    const glm::vec4& colour) {
    if (!startShape("drawCircleOutline", finite(centre) && finite(colour) && finite(radius) &&
                                             radius > 0.0f && finite(thickness) &&
                                             thickness > 0.0f)) {
        return;
    }
    shapes->circle(centre, radius, thickness);
    queueShape(colour);
}

void SpriteBatch::drawPolygon(const std::vector<glm::vec2>& points, const glm::vec4& colour) {
    // Fewer than three points enclose no area and count as invalid.
    if (!startShape("drawPolygon", points.size() >= 3 && finite(points) && finite(colour))) {
        return;
    }
    shapes->polygon(points);
    queueShape(colour);
}

bool SpriteBatch::startShape(const char* operation, bool valid) {
    if (!valid) {
        // begin() clears shapeWarned, so each batch logs at most one warning for all its shapes.
        if (!shapeWarned) {
            shapeWarned = true;
            gLogger->log(Warning, std::string("SpriteBatch::") + operation +
                                      " draws nothing: a negative size, a thickness or radius of "
                                      "0 or less, too few points, or a coordinate or colour that "
                                      "is not a finite number (reported once per batch)");
        }
        return false;
    }
    // Cleared for each shape, since queueShape reads every quad the builder holds.
    shapes->clear();
    // Edges are smoothed in the target's pixels, as the view in force maps the world to them.
    if (detail::RenderContext* render = detail::RenderContext::current()) {
        const std::uint64_t generation = render->transform().generation;
        // The view is taken again only when the transform's generation changes; without a current
        // context the last view stays.
        if (shapeView != generation) {
            const glm::mat4 toTarget =
                detail::worldToTarget(render->view(), glm::vec2(render->targetSize()));
            // The mat2 is the upper left linear part of the matrix and column 3 its translation.
            shapes->setView(glm::mat2(toTarget), glm::vec2(toTarget[3]));
            shapeView = generation;
        }
    }
    return true;
}

void SpriteBatch::queueShape(const glm::vec4& colour) {
    const std::array<std::uint8_t, 4> tint = {unitByte(colour.r), unitByte(colour.g),
                                              unitByte(colour.b), unitByte(colour.a)};
    const std::vector<detail::ShapeCorner>& corners = shapes->quads();
    // Four corners make each quad.
    const auto total = static_cast<int>(corners.size() / 4);
    for (int done = 0; done < total;) {
        // As many quads as the batch takes before it must flush, in the run drawn last.
        detail::QuadVertex* vertex = nextQuad(nullptr, 0, false);
        // After nextQuad, quads already counts the quad it took, so maxQuads - quads + 1 quads fit
        // including it: with quads at maxQuads - 2 and 10 left, room is 3, and the next turn
        // flushes.
        const int room = std::min(total - done, detail::QuadStream::maxQuads - quads + 1);
        if (room > 1) {
            // The extra quads join the same run directly, without a call to nextQuad each.
            runs.back().count += room - 1;
            quads += room - 1;
            const auto needed = static_cast<std::size_t>(quads) * 4;
            if (needed > vertices.size()) {
                // Resizing may move the buffer, so the position is kept as an offset and the
                // pointer rebuilt.
                const std::ptrdiff_t offset = vertex - vertices.data();
                vertices.resize(std::max(needed, vertices.size() * 2));
                vertex = vertices.data() + offset;
            }
        }
        const detail::ShapeCorner* corner = corners.data() + static_cast<std::size_t>(done) * 4;
        for (int i = 0; i < room * 4; ++i) {
            // The corner's coverage takes the slot of u and detail::shapeMarker that of v.
            vertex[i] = {corner[i].at.x, corner[i].at.y, corner[i].coverage, detail::shapeMarker,
                         tint};
        }
        done += room;
    }
}

} // namespace Ombrix
