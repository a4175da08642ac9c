#pragma once

#include "engine/render/Triangulator.hpp"

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include <vector>

namespace Ombrix::detail {

/// The v of every shape vertex, far below any texture's: the batch's fragment shaders take a
/// vertex with v below -8192 as a shape's, whose u is its coverage (see spriteBatch.frag).
constexpr float shapeMarker = -16384.0f;

/// A corner of a shape's quad, in world coordinates, with the part of the target pixel centred
/// there that the shape covers.
struct ShapeCorner {
    glm::vec2 at;
    float coverage;
};

/// Cuts shapes into quads of four corners, each two triangles fanned from its first corner.
/// Smooth shapes are cut in target pixels: a band one pixel wide along each edge ramps the
/// coverage from 1 to 0, and at each corner a cell of four triangles meets the coverage of
/// the pixel centred on the corner, so that every pixel's coverage stays close to the area of
/// the shape inside it at any angle. Hard shapes are their exact triangles, coverage 1: a pixel
/// is lit when its centre is inside. Inputs are checked by the caller: finite, sizes above 0.
/// Keeps its lists between shapes, so that after the first shapes it allocates nothing.
class ShapeBuilder {
public:
    /// World to target pixels: a linear part and an offset, as the view in force maps them.
    void setView(const glm::mat2& linear, glm::vec2 offset);
    void setSmooth(bool smooth) { this->smooth = smooth; }
    /// Drops the quads built so far.
    void clear() { corners.clear(); }

    /// A rectangle of `size` with its top-left corner at `position`.
    void rect(glm::vec2 position, glm::vec2 size);
    /// The band `thickness` wide inside the rectangle.
    void rectOutline(glm::vec2 position, glm::vec2 size, float thickness);
    void line(glm::vec2 from, glm::vec2 to, float thickness);
    /// Mitred joins, bevelled where the mitre would reach beyond `miterLimit` half thicknesses.
    void polyline(const std::vector<glm::vec2>& points, float thickness, bool closed);
    /// A disc, or with `thickness` below `radius` the ring that thick inside its edge.
    void circle(glm::vec2 centre, float radius, float thickness);
    void polygon(const std::vector<glm::vec2>& points);

    [[nodiscard]] const std::vector<ShapeCorner>& quads() const { return corners; }

    static constexpr float miterLimit = 4.0f;

private:
    struct Corner {
        glm::vec2 at; // target pixels
        float coverage;
    };
    /// Where a band along an edge starts or ends at a corner.
    struct BandEnd {
        Corner inner;
        Corner outer;
    };

    [[nodiscard]] glm::vec2 toPixels(glm::vec2 world) const { return linear * world + offset; }
    void quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d);
    void triangle(const Corner& a, const Corner& b, const Corner& c) { quad(a, b, c, c); }

    /// A box about `centre` along the unit `axis`, `half` its half sizes, in pixels.
    void box(glm::vec2 centre, glm::vec2 axis, glm::vec2 half);
    /// The ring between two boxes about `centre` along the unit `axis`, by their half sizes.
    void boxRing(glm::vec2 centre, glm::vec2 axis, glm::vec2 outer, glm::vec2 hole);
    /// Fills the closed contour in `pixels` and its ring holes (each wound against it).
    void fill(const std::vector<glm::vec2>& contour, const std::vector<glm::vec2>* hole);
    /// Bands and corner cells along a closed contour; appends the contour where the bands'
    /// inner edges run, which the caller fills at coverage 1.
    void fringe(const std::vector<glm::vec2>& contour, std::vector<glm::vec2>& inner);
    /// The outline of a stroke `half` pixels either side of `path` (pixels): for an open path
    /// one contour, for a closed one the left side and the right side as a hole.
    void outline(const std::vector<glm::vec2>& path, float half, bool closed);
    /// A stroke whose outline would cross itself: each segment's box and each turn's outside
    /// on their own, overlapping where the stroke does.
    void pieces(const std::vector<glm::vec2>& path, float half, bool closed);
    /// A stroke thinner than a pixel: a strip whose coverage peaks at its thickness.
    void strip(const std::vector<glm::vec2>& path, float width, bool closed);
    void triangulated(const std::vector<glm::vec2>& polygon);

    glm::mat2 linear{1.0f};
    glm::vec2 offset{0.0f, 0.0f};
    glm::mat2 inverse{1.0f};
    float scale = 1.0f; // pixels per world unit, on average over directions
    bool smooth = true;
    // Set by strokes, whose contours keep the stroke on their right; 0 takes the winding.
    float windingOverride = 0.0f;
    std::vector<ShapeCorner> corners;
    Triangulator triangulator;
    // Work lists, kept for their capacity.
    std::vector<glm::vec2> path;
    std::vector<glm::vec2> left;
    std::vector<glm::vec2> right;
    std::vector<glm::vec2> innerContour;
    std::vector<glm::vec2> innerHole;
    std::vector<glm::vec2> bridged;
    std::vector<BandEnd> starts;
    std::vector<BandEnd> ends;
    std::vector<int> triangles;
    std::vector<float> radii;
    std::vector<float> coverages;
    std::vector<glm::vec2> loop;
    // Unit directions round a circle of `tableSides` sides, the first repeated at the end.
    std::vector<glm::vec2> directions;
    // The pixels a world unit spans along each of them under the view.
    std::vector<float> lengths;
    int tableSides = 0;
    std::vector<glm::vec2> ringPoints;
    std::vector<float> reaches;
    std::vector<glm::vec2> wedge;
};

} // namespace Ombrix::detail
