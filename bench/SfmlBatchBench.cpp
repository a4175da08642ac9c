// SFML 2.5 drawing the one-texture frame of BatchBench.cpp as an SFML user draws many sprites:
// one sf::VertexArray of quads, refilled each frame, drawn with one call.
#include "BenchScene.hpp"
#include "CpuSplit.hpp"
#include "RenderWindows.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <cstddef>

namespace {

using namespace OmbrixBench;

void SfmlVertexArray(benchmark::State& state) {
    sf::RenderWindow& window = useSfmlWindow();
    sf::Texture texture;
    if (!texture.loadFromFile(spriteImage)) {
        state.SkipWithError("cannot load the sprite image");
        return;
    }
    // Smooth is the linear filtering ours uses.
    texture.setSmooth(true);
    const auto positions = spritePositions(batchSprites);
    sf::VertexArray quads(sf::Quads, positions.size() * 4);
    const auto size = static_cast<float>(spriteSize);
    CpuSplit split;
    runFrames(state, [&] {
        window.clear();
        split.prepare([&] {
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const float x = positions[i].x;
                const float y = positions[i].y;
                sf::Vertex* quad = &quads[i * 4];
                quad[0] = sf::Vertex({x, y}, {0, 0});
                quad[1] = sf::Vertex({x, y + size}, {0, size});
                quad[2] = sf::Vertex({x + size, y + size}, {size, size});
                quad[3] = sf::Vertex({x + size, y}, {size, 0});
            }
        });
        split.submit([&] { window.draw(quads, &texture); }); // blends alpha by default
        presentSfmlWindow();
        split.endFrame(warmUpFrames);
    });
    split.report(state, warmUpFrames);
    state.counters["sprites"] = batchSprites;
}

} // namespace

BENCHMARK(SfmlVertexArray)->UseRealTime()->Unit(benchmark::kMillisecond);
