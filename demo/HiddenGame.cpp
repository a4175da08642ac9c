/*
 * Runs the Hidden rules on a fixed array of sixteen circles. newTurn lays them out one by one and
 * marks `level` of them as targets. update drives Show, Move, Pick and Result off one countdown,
 * with circles bouncing off the edges and each other during Move. Clicks in Pick turn circles into
 * Found or WrongPick until finishTurn closes the turn. Every random choice goes through the one
 * seeded generator, so the same seed and window size replay the same game.
 */
#include "HiddenGame.hpp"

#include <Ombrix/core/Application.hpp>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Demo {
namespace {

using Ombrix::Application;

// Velocities are unit vectors when a turn starts; this makes them 256 pixels per second.
constexpr float speedScale = 256.0f;
// Two centres at least this far apart keep their discs from overlapping; placement and collision
// both test against it.
constexpr float minGap = 2.0f * HiddenGame::radius;

// A vector without a length has no direction of its own; everything that needs one uses this.
const glm::vec2 fallbackDirection(1.0f, 0.0f);

glm::vec2 centre(const Circle& circle) {
    return {circle.x, circle.y};
}

glm::vec2 velocity(const Circle& circle) {
    return {circle.vx, circle.vy};
}

} // namespace

HiddenGame::HiddenGame(std::uint32_t seed) : generator(seed) {}

void HiddenGame::newTurn() {
    for (std::size_t index = 0; index < circles.size(); ++index) {
        placeCircle(index);
    }
    // placeCircle has just made every circle a Decoy, so the loop below draws indices until
    // `level` distinct ones have turned into targets. Draws that hit a Target are skipped, and
    // with level at most 8 of 16 circles the loop always ends.
    std::uniform_int_distribution<int> anyCircle(0, circleCount - 1);
    for (int targets = 0; targets < level;) {
        Circle& circle = circles[static_cast<std::size_t>(anyCircle(generator))];
        if (circle.kind == CircleKind::Decoy) {
            circle.kind = CircleKind::Target;
            ++targets;
        }
    }
    remaining = level;
}

void HiddenGame::placeCircle(std::size_t index) {
    Circle& circle = circles[index];

    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    const float dx = component(generator);
    const float dy = component(generator);
    const glm::vec2 direction(dx, dy);
    const float length = glm::length(direction);
    const glm::vec2 unit = length > 0.0f ? direction / length : fallbackDirection;
    circle.vx = unit.x;
    circle.vy = unit.y;
    circle.kind = CircleKind::Decoy;

    // A window narrower than two radii has no range to draw from; its centres sit on the border.
    const auto width = static_cast<float>(Application::getWidth());
    const auto height = static_cast<float>(Application::getHeight());
    // For an 800 × 600 window, centres are drawn from 32 up to 568 down and from 32 up to 768
    // across, which keeps each disc inside.
    std::uniform_real_distribution<float> down(radius, std::max(radius, height - radius));
    std::uniform_real_distribution<float> across(radius, std::max(radius, width - radius));

    glm::vec2 best{};
    float bestGap = -1.0f;
    for (int attempt = 0; attempt < placementAttempts; ++attempt) {
        const float y = std::floor(down(generator));
        const float x = std::floor(across(generator));
        const glm::vec2 candidate(x, y);
        float gap = std::numeric_limits<float>::infinity();
        // Only circles before `index` count: newTurn places them in order, so later ones still
        // hold the last turn's positions.
        for (std::size_t other = 0; other < index; ++other) {
            gap = std::min(gap, glm::distance(candidate, centre(circles[other])));
        }
        // The first spot 64 pixels clear of all earlier centres wins; circle 0 sees an infinite
        // gap and takes its first draw.
        if (gap >= minGap) {
            best = candidate;
            break;
        }
        // Should no free spot turn up, the least crowded candidate will do.
        if (gap > bestGap) {
            best = candidate;
            bestGap = gap;
        }
    }
    circle.x = best.x;
    circle.y = best.y;
}

void HiddenGame::update(float dt) {
    if (phase == Phase::Move) {
        moveCircles(dt);
    }
    // Pick's noLimit of -1 is never counted down, so it stays below zero, and the Pick case below
    // leaves the phase alone until a click ends the turn.
    if (timer != noLimit) {
        timer -= dt;
    }
    // A phase ends on the step that takes its timer below zero, and the overshoot is dropped:
    // 0.003 left with dt 0.005 gives -0.002, and Move then starts at a full 10.
    if (timer < 0.0f) {
        switch (phase) {
        case Phase::Show:
            phase = Phase::Move;
            timer = moveTime;
            break;
        case Phase::Move:
            phase = Phase::Pick;
            timer = noLimit;
            break;
        case Phase::Result:
            phase = Phase::Show;
            timer = showTime;
            newTurn();
            break;
        case Phase::Pick:
            break;
        }
    }
}

void HiddenGame::moveCircles(float dt) {
    const auto right = static_cast<float>(Application::getWidth()) - radius;
    const auto bottom = static_cast<float>(Application::getHeight()) - radius;
    for (Circle& circle : circles) {
        circle.x += circle.vx * dt * speedScale;
        circle.y += circle.vy * dt * speedScale;
        // Each wall clamps the centre one radius inside and reverses only the component toward
        // that wall, so motion along the wall keeps its sign.
        if (circle.x < radius) {
            circle.x = radius;
            circle.vx = -circle.vx;
        }
        if (circle.x > right) {
            circle.x = right;
            circle.vx = -circle.vx;
        }
        if (circle.y < radius) {
            circle.y = radius;
            circle.vy = -circle.vy;
        }
        if (circle.y > bottom) {
            circle.y = bottom;
            circle.vy = -circle.vy;
        }
    }
    // Later pairs see what earlier pairs did; a circle pushed over a wall is clamped next step.
    for (std::size_t i = 0; i < circles.size(); ++i) {
        for (std::size_t j = i + 1; j < circles.size(); ++j) {
            separate(circles[i], circles[j]);
        }
    }
}

void HiddenGame::separate(Circle& first, Circle& second) {
    const glm::vec2 a = centre(first);
    const glm::vec2 b = centre(second);
    const float distance = glm::distance(a, b);
    if (!(distance < minGap)) {
        return;
    }
    const glm::vec2 normal = distance > 0.0f ? (b - a) / distance : fallbackDirection;
    const glm::vec2 middle = (a + b) * 0.5f;
    // Both centres are pushed apart along the normal to exactly 64 pixels, about their midpoint;
    // coincident centres use the x axis, with first going left.
    const glm::vec2 newA = middle - radius * normal;
    const glm::vec2 newB = middle + radius * normal;

    // Exchanging the components along the normal, whether the two approach or separate.
    const float exchange = glm::dot(velocity(first) - velocity(second), normal);
    // An equal-mass exchange. With first moving at (1, 0), second still and the normal (1, 0),
    // exchange is 1, so first stops and second leaves at (1, 0).
    const glm::vec2 newVa = velocity(first) - exchange * normal;
    const glm::vec2 newVb = velocity(second) + exchange * normal;

    first.x = newA.x;
    first.y = newA.y;
    first.vx = newVa.x;
    first.vy = newVa.y;
    second.x = newB.x;
    second.y = newB.y;
    second.vx = newVb.x;
    second.vy = newVb.y;
}

void HiddenGame::onMouseButton(const Ombrix::MouseButtonEvent& event) {
    if (phase != Phase::Pick || event.pressed || event.button != Ombrix::MouseButton::Left) {
        return;
    }
    const glm::vec2 pointer(static_cast<float>(event.x), static_cast<float>(event.y));
    // Every circle under the pointer counts; the walk goes on after a hit.
    for (Circle& circle : circles) {
        if (!(glm::distance(pointer, centre(circle)) < radius)) {
            continue;
        }
        switch (circle.kind) {
        case CircleKind::Target:
            circle.kind = CircleKind::Found;
            --remaining;
            if (remaining == 0) {
                finishTurn(true);
            }
            break;
        case CircleKind::Decoy:
            circle.kind = CircleKind::WrongPick;
            finishTurn(false);
            break;
        case CircleKind::Found:
        case CircleKind::WrongPick:
            break;
        }
    }
}

void HiddenGame::finishTurn(bool success) {
    phase = Phase::Result;
    timer = resultTime;
    if (success) {
        // Success raises the level by one, up to 8; a failure keeps it. The 5 s Result timer then
        // leads back to Show through newTurn.
        level = std::min(level + 1, maxLevel);
    }
}

} // namespace Demo
