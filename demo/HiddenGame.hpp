#pragma once

#include <Ombrix/events/Event.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace Demo {

/// The role of a circle in the current turn.
enum class CircleKind : std::int32_t { WrongPick = 0, Found = 1, Target = 2, Decoy = 3 };

/// The stage of the current turn.
enum class Phase : std::int32_t { Show = 0, Move = 1, Pick = 2, Result = 3 };

/// One disc: centre in window pixels, velocity in units of 256 pixels per second.
struct Circle {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    CircleKind kind = CircleKind::Decoy;
};

/// The rules of the "Hidden" mini-game without any drawing: the layout of a turn, the phases
/// and their timers, the movement with its bounces, and the picking. The window size is read
/// from Application whenever a turn is laid out and at every movement step.
class HiddenGame {
public:
    static constexpr int circleCount = 16;
    static constexpr float radius = 32.0f;
    static constexpr int maxLevel = 8;
    static constexpr float showTime = 5.0f;
    static constexpr float moveTime = 10.0f;
    static constexpr float resultTime = 5.0f;
    /// The timer value of a phase that only a click ends.
    static constexpr float noLimit = -1.0f;
    /// Positions drawn for one circle before newTurn settles for the best of them; a window
    /// too small for sixteen free spots would otherwise keep it drawing for ever.
    static constexpr int placementAttempts = 1000;

    using Circles = std::array<Circle, circleCount>;

    /// A game at level 1 in Show; every random choice comes from an MT19937 seeded with `seed`.
    /// The circles stay at the origin until newTurn lays them out.
    explicit HiddenGame(std::uint32_t seed);

    /// Scatters the circles with fresh directions and picks `level` targets among them.
    void newTurn();
    /// One fixed step: moves the circles during Move, counts the timer down, changes phase.
    void update(float dt);
    /// A left-button release during Pick picks every circle within the radius of the pointer.
    void onMouseButton(const Ombrix::MouseButtonEvent& event);

    [[nodiscard]] const Circles& getCircles() const { return circles; }
    /// Replaces the whole layout, kinds included.
    void setCircles(const Circles& layout) { circles = layout; }
    [[nodiscard]] Phase getPhase() const { return phase; }
    [[nodiscard]] float getTimer() const { return timer; }
    [[nodiscard]] int getLevel() const { return level; }
    [[nodiscard]] int getRemaining() const { return remaining; }

private:
    void placeCircle(std::size_t index);
    void moveCircles(float dt);
    void separate(Circle& first, Circle& second);
    void finishTurn(bool success);

    Circles circles{};
    std::mt19937 generator;
    int remaining = 1;
    int level = 1;
    Phase phase = Phase::Show;
    float timer = showTime;
};

} // namespace Demo
