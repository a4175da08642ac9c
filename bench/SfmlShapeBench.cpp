// SFML 2.5 drawing ShapeBench.cpp's frames as an SFML user draws shapes: one sf::RectangleShape
// or sf::CircleShape (its default 30 points) per shape, and one sf::VertexArray of triangles
// refilled each frame. SFML does not smooth shape edges without multisampling.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using namespace OmbrixBench;

// This is also SFML's default point count, so both benchmarks give each circle a 30-point outline;
// the vertex array spends 3 vertices per point, 90 per circle.
constexpr int circlePoints = 30;

// Red cycles over 4 values and blue over 3, so colours repeat every 12 shapes. For i = 5, red is
// 64 + 1 × 64 = 128 and blue is 255 − 2 × 64 = 127, and alpha is always 191, so every shape is
// translucent.
sf::Color colourOf(std::size_t i) {
    return sf::Color(static_cast<sf::Uint8>(64 + (i % 4) * 64), 128,
                     static_cast<sf::Uint8>(255 - (i % 3) * 64), 191);
}

// prepare and submit are handed separately to the CpuSplit, and after the last frame its report
// writes into the state.
template <typename Prepare, typename Submit>
void frames(benchmark::State& state, sf::RenderWindow& window, const Prepare& prepare,
            const Submit& submit) {
    CpuSplit split;
    runFrames(state, [&] {
        window.clear();
        split.prepare(prepare);
        split.submit(submit);
        presentSfmlWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["shapes"] = shapeCount;
}

void SfmlShapes(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    const bool circles = state.range(0) != 0;
    const auto positions = shapePositions();
    sf::RectangleShape rect({rectWidth, rectHeight});
    sf::CircleShape circle(circleRadius, circlePoints);
    // With the origin at the centre, setPosition places the circle's centre on the position, as
    // the vertex array's ring does around `at`.
    circle.setOrigin(circleRadius, circleRadius);
    // Each shape is set and drawn: its own draw call, as SFML draws shapes.
    frames(
        state, window, [] {},
        [&] {
            for (std::size_t i = 0; i < positions.size(); ++i) {
                // One rectangle and one circle are reused for all 10,000 shapes; only position and
                // colour change before each draw.
                sf::Shape& shape = circles ? static_cast<sf::Shape&>(circle) : rect;
                shape.setPosition(positions[i].x, positions[i].y);
                shape.setFillColor(colourOf(i));
                window.draw(shape);
            }
        });
}

void SfmlShapeVertexArray(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    const bool circles = state.range(0) != 0;
    const auto positions = shapePositions();
    // A circle is a fan of 30 triangles, 90 vertices; a rectangle is two triangles, 6 vertices.
    const std::size_t perShape = circles ? 3 * circlePoints : 6;
    sf::VertexArray triangles(sf::Triangles, positions.size() * perShape);
    std::vector<sf::Vector2f> ring;
    // The ring has 31 points, the last at angle 2π repeating the first, so triangle k can use
    // ring[k + 1] without wrapping the index.
    for (int k = 0; k <= circlePoints; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / circlePoints;
        ring.emplace_back(circleRadius * std::cos(angle), circleRadius * std::sin(angle));
    }
    frames(
        state, window,
        [&] {
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const sf::Vector2f at(positions[i].x, positions[i].y);
                const sf::Color colour = colourOf(i);
                // Shape i owns the slice starting at i × perShape; the array's size is fixed at
                // construction, so each frame rewrites vertices in place.
                sf::Vertex* v = &triangles[i * perShape];
                if (circles) {
                    for (int k = 0; k < circlePoints; ++k) {
                        v[3 * k] = sf::Vertex(at, colour);
                        v[3 * k + 1] = sf::Vertex(at + ring[static_cast<std::size_t>(k)], colour);
                        v[3 * k + 2] =
                            sf::Vertex(at + ring[static_cast<std::size_t>(k + 1)], colour);
                    }
                } else {
                    const sf::Vector2f w(rectWidth, 0.0f);
                    const sf::Vector2f h(0.0f, rectHeight);
                    // The two triangles share the diagonal from at to at + w + h.
                    v[0] = sf::Vertex(at, colour);
                    v[1] = sf::Vertex(at + w, colour);
                    v[2] = sf::Vertex(at + w + h, colour);
                    v[3] = sf::Vertex(at, colour);
                    v[4] = sf::Vertex(at + w + h, colour);
                    v[5] = sf::Vertex(at + h, colour);
                }
            }
        },
        [&] { window.draw(triangles); });
}

} // namespace

// kind 0 draws rectangles and kind 1 circles.
BENCHMARK(SfmlShapes)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SfmlShapeVertexArray)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
