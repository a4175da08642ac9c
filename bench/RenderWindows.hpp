#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

// The render benchmarks draw ours and SFML's scenes in one process, so that their repetitions
// can be interleaved on a machine whose load changes from minute to minute. Each library has a
// window of its own, side by side on a screen at least 1616 pixels wide, opened by main before any
// benchmark runs; a benchmark makes its window's context current before it draws.
namespace OmbrixBench {

/// Makes the SDL window's context, opened as the engine opens its own, current, with a fresh
/// render context on it.
void useOmbrixWindow();
/// Swaps the SDL window and waits until the driver has finished the frame.
void presentOmbrixWindow();

/// Makes the SFML window's context current and returns the window.
sf::RenderWindow& useSfmlWindow();
/// Displays the SFML window and waits until the driver has finished the frame.
void presentSfmlWindow();

} // namespace OmbrixBench
