// Gamepads through SDL's virtual joysticks: what the engine announces and reports when a pad
// connects, moves, rumbles and goes.

#include "support/LogCapture.hpp"
#include "support/TempDir.hpp"
#include "support/files/FileContents.hpp"

#include "engine/events/InputTranslator.hpp"
#include "engine/input/GamepadRegistry.hpp"
#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>
#include <Ombrix/input/Gamepad.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Ombrix;

// Fifteen, the count of GamepadButton values the suite below instantiates; attach gives the
// virtual pad this many buttons unless told otherwise, and the button tests walk codes 0 to 14.
constexpr int buttonCount = 15;
// Six axes, the sticks' four and the two triggers; with (1U << 6) - 1 = 63 as the axis mask,
// attach marks every one present.
constexpr int axisCount = 6;

// What the virtual pad's motors were last told.
struct Motors {
    // How many times SDL called the pad's rumble hook, so a refused rumble can be shown never to
    // reach the device.
    int calls = 0;
    // The raw 16-bit strengths of the last call: 1.0 arrives as 65535 and 0.5 as 32768.
    Uint16 low = 0;
    Uint16 high = 0;
};

// SDL calls this through the descriptor's Rumble with the userdata attach set, the fixture's own
// Motors; returning 0 tells SDL the rumble took.
int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* motors = static_cast<Motors*>(userdata);
    ++motors->calls;
    motors->low = low;
    motors->high = high;
    return 0;
}

// The game controller subsystem with the engine's translation fed from SDL's queue, as the
// loop feeds it, and every gamepad event written down.
class GamepadTest : public ::testing::Test {
protected:
    // Failing to open the subsystem throws, so the test fails here rather than on a pad that never
    // appears.
    GamepadTest() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            throw std::runtime_error(SDL_GetError());
        }
        auto* manager = EventManager::instance().get();
        handlers.add(manager->on<GamepadConnectEvent>(
            [this](const GamepadConnectEvent& e) {
                // Events become short lines such as "connect 3 Test Pad", so a test compares the
                // whole sequence at once; axis events are kept whole because their values are
                // compared with a tolerance.
                seen.push_back("connect " + std::to_string(e.id) + " " + e.name);
            },
            Registration::Weak));
        handlers.add(manager->on<GamepadDisconnectEvent>(
            [this](const GamepadDisconnectEvent& e) {
                seen.push_back("disconnect " + std::to_string(e.id));
            },
            Registration::Weak));
        handlers.add(manager->on<GamepadButtonEvent>(
            [this](const GamepadButtonEvent& e) {
                seen.push_back((e.pressed ? "down " : "up ") + std::to_string(e.id) + " " +
                               std::to_string(static_cast<int>(e.button)));
            },
            Registration::Weak));
        handlers.add(manager->on<GamepadAxisEvent>(
            [this](const GamepadAxisEvent& e) { axes.push_back(e); }, Registration::Weak));
        // Drains whatever SDL queued when the subsystem opened and drops any lines it produced, so
        // each test sees only its own events.
        pump();
        seen.clear();
    }

    ~GamepadTest() override {
        // Detaching shifts the indices of the devices after it, so walking down from the last
        // index keeps every index still to visit valid.
        for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
            if (SDL_JoystickIsVirtual(index) == SDL_TRUE) {
                SDL_JoystickDetachVirtual(index);
            }
        }
        // Lets the engine see the disconnects before its registry is cleared and the dead zone,
        // which outlives each test, is set back to the default.
        pump();
        detail::GamepadRegistry::instance().clear();
        Gamepad::setDeadZone(Gamepad::defaultDeadZone);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // A virtual pad with every button and axis; its device index.
    int attach(Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, const char* name = "Test Pad",
               int buttons = buttonCount) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = type;
        desc.naxes = axisCount;
        desc.nbuttons = static_cast<Uint16>(buttons);
        // One bit per button present: 15 buttons give 0x7FFF, the first fifteen codes.
        desc.button_mask = (1U << buttons) - 1;
        desc.axis_mask = (1U << axisCount) - 1;
        desc.name = name;
        // The Motors this fixture owns is what recordRumble writes into.
        desc.userdata = &motors;
        desc.Rumble = recordRumble;
        // A negative index is SDL's failure, reported with SDL's own message.
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            throw std::runtime_error(SDL_GetError());
        }
        return index;
    }

    // Attaches a pad, lets the engine see it, and returns its id.
    int connect(int buttons = buttonCount) {
        const int index = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Test Pad", buttons);
        // The virtual device is driven through its own joystick handle, separate from whatever the
        // engine opened for it.
        joystick = SDL_JoystickOpen(index);
        pump();
        const std::vector<int> ids = Gamepad::getConnected();
        if (ids.empty()) {
            throw std::runtime_error("the virtual pad did not connect");
        }
        seen.clear();
        axes.clear();
        // getConnected lists the oldest pad first, so the last id is the one just attached; seen
        // and axes were cleared above so the connection's own events count for nothing.
        return ids.back();
    }

    void pump() {
        // Updates the joysticks first so values just set on the virtual device become queued
        // events, then hands each event to the translator as the game loop does.
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            InputTranslator::translate(event);
        }
    }

    // Pumps at once, so the engine's state and the recorded events already show the change when
    // this returns.
    void setButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
        pump();
    }

    void setAxis(int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        pump();
    }

    std::vector<std::string> seen;
    std::vector<GamepadAxisEvent> axes;
    Motors motors;
    // Null until connect, or a test itself, opens the device.
    SDL_Joystick* joystick = nullptr; // the virtual device's own handle, to drive it

private:
    // Holds the registrations for as long as the fixture lives.
    EventHandlerContainer handlers;
};

TEST_F(GamepadTest, APadConnectsWithItsNameAndDisconnectsWithItsId) {
    // Only attached and pumped, not opened, so the connection comes from the engine's own handling
    // of the device event.
    const int index = attach();
    pump();
    const std::vector<int> ids = Gamepad::getConnected();
    ASSERT_EQ(ids.size(), 1U);
    EXPECT_EQ(seen, (std::vector<std::string>{"connect " + std::to_string(ids[0]) + " Test Pad"}));

    seen.clear();
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"disconnect " + std::to_string(ids[0])}));
    EXPECT_TRUE(Gamepad::getConnected().empty());
    // After the pad goes, its id reads released and centred rather than keeping its last state.
    EXPECT_FALSE(Gamepad::isButtonDown(ids[0], GamepadButton::A));
    EXPECT_EQ(Gamepad::getAxis(ids[0], GamepadAxis::LeftX), 0.0f);
}

TEST_F(GamepadTest, TwoPadsAreListedOldestFirst) {
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "First");
    pump();
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "Second");
    pump();
    const std::vector<int> ids = Gamepad::getConnected();
    ASSERT_EQ(ids.size(), 2U);
    // Ids grow with each connection, and the connect lines follow the order of attaching.
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_EQ(seen, (std::vector<std::string>{"connect " + std::to_string(ids[0]) + " First",
                                              "connect " + std::to_string(ids[1]) + " Second"}));
}

class GamepadButtons : public GamepadTest, public ::testing::WithParamInterface<GamepadButton> {};

TEST_P(GamepadButtons, EachButtonGoesDownAndUpAloneAndIsReported) {
    const int id = connect();
    const auto button = GetParam();
    // The device button driven is the enum's own value, so each GamepadButton must be the code the
    // virtual pad reports for it.
    const int number = static_cast<int>(button);
    setButton(number, true);
    EXPECT_TRUE(Gamepad::isButtonDown(id, button));
    for (int other = 0; other < buttonCount; ++other) {
        if (other != number) {
            EXPECT_FALSE(Gamepad::isButtonDown(id, static_cast<GamepadButton>(other))) << other;
        }
    }
    setButton(number, false);
    // SDL holds back the Guide button's release until it has been down a quarter of a second.
    const Uint32 bound = SDL_GetTicks() + 10000;
    // Waits up to ten seconds, pumping every 10 ms, until both lines arrive; for every button but
    // Guide the release is already recorded and the loop never runs. SDL_TICKS_PASSED compares the
    // 32-bit tick counts so that a wrap is handled.
    while (seen.size() < 2 && !SDL_TICKS_PASSED(SDL_GetTicks(), bound)) {
        SDL_Delay(10);
        pump();
    }
    EXPECT_FALSE(Gamepad::isButtonDown(id, button));
    const std::string suffix = std::to_string(id) + " " + std::to_string(number);
    EXPECT_EQ(seen, (std::vector<std::string>{"down " + suffix, "up " + suffix}));
}

INSTANTIATE_TEST_SUITE_P(Every, GamepadButtons,
                         ::testing::Values(GamepadButton::A, GamepadButton::B, GamepadButton::X,
                                           GamepadButton::Y, GamepadButton::Back,
                                           GamepadButton::Guide, GamepadButton::Start,
                                           GamepadButton::LeftStick, GamepadButton::RightStick,
                                           GamepadButton::LeftShoulder,
                                           GamepadButton::RightShoulder, GamepadButton::DpadUp,
                                           GamepadButton::DpadDown, GamepadButton::DpadLeft,
                                           GamepadButton::DpadRight));

// One axis setting and its expected reading; name gives the test instance its name.
struct AxisCase {
    const char* name;
    GamepadAxis axis;
    Sint16 raw;     // what the device reports
    float expected; // after the default dead zone
};

// Lets gtest print a failing case by its name rather than the struct's bytes.
void PrintTo(const AxisCase& c, std::ostream* out) {
    *out << c.name;
}

class GamepadAxes : public GamepadTest, public ::testing::WithParamInterface<AxisCase> {};

// Only the axis moved changes; a trigger is an axis of its own, the other trigger stays at 0.
TEST_P(GamepadAxes, EachAxisReportsItsValueAfterTheDeadZoneAndAloneMoves) {
    const int id = connect();
    const AxisCase c = GetParam();
    const int number = static_cast<int>(c.axis);
    setAxis(number, c.raw);
    EXPECT_NEAR(Gamepad::getAxis(id, c.axis), c.expected, 1e-3);
    for (int other = 0; other < axisCount; ++other) {
        if (other != number) {
            EXPECT_EQ(Gamepad::getAxis(id, static_cast<GamepadAxis>(other)), 0.0f) << other;
        }
    }
    // A value still inside the dead zone reads the same 0 as the resting axis, so no event is
    // raised.
    if (c.expected == 0.0f) {
        EXPECT_TRUE(axes.empty());
    } else {
        ASSERT_EQ(axes.size(), 1U);
        EXPECT_EQ(axes[0].id, id);
        EXPECT_EQ(axes[0].axis, c.axis);
        EXPECT_NEAR(axes[0].value, c.expected, 1e-3);
    }
}

// A trigger's device axis runs from -32768 (released) to 32767 (pressed home).
INSTANTIATE_TEST_SUITE_P(
    Every, GamepadAxes,
    ::testing::Values(AxisCase{"left_x_full_right", GamepadAxis::LeftX, 32767, 1.0f},
                      AxisCase{"left_x_full_left", GamepadAxis::LeftX, -32768, -1.0f},
                      AxisCase{"left_y_half_down", GamepadAxis::LeftY, 16384, 0.4445f},
                      AxisCase{"right_x_full_left", GamepadAxis::RightX, -32768, -1.0f},
                      AxisCase{"right_y_full_up", GamepadAxis::RightY, -32768, -1.0f},
                      AxisCase{"left_trigger_home", GamepadAxis::LeftTrigger, 32767, 1.0f},
                      AxisCase{"right_trigger_home", GamepadAxis::RightTrigger, 32767, 1.0f},
                      AxisCase{"right_trigger_half", GamepadAxis::RightTrigger, 0, 0.4445f},
                      AxisCase{"stick_in_the_dead_zone", GamepadAxis::LeftX, 3000, 0.0f},
                      AxisCase{"stick_in_the_dead_zone_left", GamepadAxis::RightY, -3000, 0.0f},
                      AxisCase{"trigger_in_the_dead_zone", GamepadAxis::LeftTrigger, -29000, 0.0f}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.name); });

TEST_F(GamepadTest, TheDeadZoneCanBeWidenedAndTheFullRangeStaysReachable) {
    const int id = connect();
    // With a dead zone of 0.5, 0.4 of the travel reads 0 and raises nothing, and 0.75 reads (0.75
    // - 0.5) / (1 - 0.5) = 0.5.
    Gamepad::setDeadZone(0.5f);
    setAxis(0, 13107); // 0.4 of the travel
    EXPECT_EQ(Gamepad::getAxis(id, GamepadAxis::LeftX), 0.0f);
    EXPECT_TRUE(axes.empty());
    setAxis(0, 24575); // 0.75
    EXPECT_NEAR(Gamepad::getAxis(id, GamepadAxis::LeftX), 0.5f, 1e-3);
    setAxis(0, 32767);
    // The full travel reads exactly 1 whatever the dead zone, so the two events are 0.5 and 1.
    EXPECT_EQ(Gamepad::getAxis(id, GamepadAxis::LeftX), 1.0f);
    ASSERT_EQ(axes.size(), 2U);
    EXPECT_EQ(axes[1].value, 1.0f);
}

// Moves within the dead zone raise nothing; leaving it and coming back raise one event each.
TEST_F(GamepadTest, AStickRestingInTheDeadZoneStaysQuiet) {
    connect();
    // Jitter of up to 1500, under 0.05 of the travel, stays within the dead zone and raises
    // nothing.
    for (Sint16 jitter : {100, -200, 1500, -1500, 0}) {
        setAxis(2, jitter);
    }
    EXPECT_TRUE(axes.empty());
    setAxis(2, 32767);
    // 1000 is back inside the dead zone, so the stick returning reads 0 and raises one event of 0.
    setAxis(2, 1000);
    ASSERT_EQ(axes.size(), 2U);
    EXPECT_EQ(axes[0].value, 1.0f);
    EXPECT_EQ(axes[1].value, 0.0f);
}

// A pad with every button SDL knows, SDL's extra ones (share, paddles, touchpad) included,
// every one held and every axis at its end: codes outside the engine's buttons and axes read as
// released and centred.
TEST_F(GamepadTest, CodesThatNameNoButtonOrAxisReadAsReleasedAndCentred) {
    // The pad reports SDL_CONTROLLER_BUTTON_MAX buttons, so even SDL's extra codes are held on the
    // device.
    const int id = connect(SDL_CONTROLLER_BUTTON_MAX);
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
    }
    for (int axis = 0; axis < axisCount; ++axis) {
        SDL_JoystickSetVirtualAxis(joystick, axis, 32767);
    }
    pump();
    // These two show that the held state reached the engine before the stray codes are checked.
    ASSERT_TRUE(Gamepad::isButtonDown(id, GamepadButton::DpadRight));
    ASSERT_EQ(Gamepad::getAxis(id, GamepadAxis::RightTrigger), 1.0f);
    for (const int code :
         {-1, buttonCount, int{SDL_CONTROLLER_BUTTON_MISC1}, int{SDL_CONTROLLER_BUTTON_TOUCHPAD},
          int{SDL_CONTROLLER_BUTTON_MAX}, 1000}) {
        EXPECT_FALSE(Gamepad::isButtonDown(id, static_cast<GamepadButton>(code))) << code;
    }
    for (const int code : {-1, axisCount, 1000}) {
        EXPECT_EQ(Gamepad::getAxis(id, static_cast<GamepadAxis>(code)), 0.0f) << code;
    }
}

TEST_F(GamepadTest, RumbleReachesThePadsMotors) {
    const int id = connect();
    // The strengths reach the motors scaled to 16 bits: 1.0 gives 65535 and 0.5 gives 32768.
    EXPECT_TRUE(Gamepad::rumble(id, 1.0f, 0.5f, 200));
    EXPECT_EQ(motors.calls, 1);
    EXPECT_EQ(motors.low, 65535);
    EXPECT_EQ(motors.high, 32768);
    // An id that no connected pad has is refused.
    EXPECT_FALSE(Gamepad::rumble(id + 1000, 1.0f, 1.0f, 200));
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Dead zones that are no part of the travel, or leave none of it: each is one Warning, and a
// stick half-way reads as under the dead zone set before.
TEST_F(GamepadTest, ADeadZoneOutsideZeroToTheWidestIsRefusedWithAWarning) {
    const int id = connect();
    Gamepad::setDeadZone(0.5f);
    // 24575 is 0.75 of the travel, which reads 0.5 under a dead zone of 0.5.
    setAxis(0, 24575); // 0.75 of the travel
    const float halfWay = Gamepad::getAxis(id, GamepadAxis::LeftX);
    ASSERT_NEAR(halfWay, 0.5f, 1e-3);
    axes.clear();

    const struct {
        float zone;
        const char* text;
    } refused[] = {{nan, "nan"},      {infinity, "inf"}, {-infinity, "-inf"}, {-0.01f, "-0.01"},
                   {0.995f, "0.995"}, {1.0f, "1"},       {2.0f, "2"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        OmbrixTest::LogCapture log;
        // Each refused value is printed in the warning as the text column spells it, with the dead
        // zone that stays in force.
        Gamepad::setDeadZone(c.zone);
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("[WARNING] Gamepad dead zone ") + c.text +
                                            " refused: it must be 0 to 0.99; it stays 0.5"}));
        // Moving the stick to 0 and back then raises two events, and the second still reads as
        // under 0.5.
        EXPECT_EQ(Gamepad::getAxis(id, GamepadAxis::LeftX), halfWay);
        setAxis(0, 0);
        setAxis(0, 24575);
        ASSERT_EQ(axes.size(), 2U);
        EXPECT_EQ(axes[1].value, halfWay);
        axes.clear();
    }

    // The ends themselves are dead zones.
    OmbrixTest::LogCapture log;
    // Setting the dead zone changes the reading without a new move, so getAxis applies the dead
    // zone in force when it is read; the widest zone is accepted and swallows 0.75 of the travel.
    Gamepad::setDeadZone(Gamepad::maxDeadZone);
    EXPECT_EQ(Gamepad::getAxis(id, GamepadAxis::LeftX), 0.0f);
    Gamepad::setDeadZone(0.0f);
    // With no dead zone the raw 0.75 comes through, and neither end logged anything.
    EXPECT_NEAR(Gamepad::getAxis(id, GamepadAxis::LeftX), 0.75f, 1e-3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GamepadTest, RumbleOutsideItsRangeIsRefusedWithAWarningAndLeavesTheMotorsAlone) {
    const int id = connect();
    const struct {
        float low;
        float high;
        int milliseconds;
        const char* values;
    } refused[] = {
        {nan, 0.5f, 200, "nan, 0.5 and 200 ms"},      {0.5f, infinity, 200, "0.5, inf and 200 ms"},
        {-0.25f, 0.5f, 200, "-0.25, 0.5 and 200 ms"}, {0.5f, 1.5f, 200, "0.5, 1.5 and 200 ms"},
        {0.5f, 0.5f, -1, "0.5, 0.5 and -1 ms"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.values);
        OmbrixTest::LogCapture log;
        EXPECT_FALSE(Gamepad::rumble(id, c.low, c.high, c.milliseconds));
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   std::string("[WARNING] Gamepad rumble refused: the strengths "
                                               "must be 0 to 1 and the time at least 0 ms, not ") +
                                   c.values}));
        // No refused call reaches the device, so the count stays 0 for every case.
        EXPECT_EQ(motors.calls, 0);
    }
    // The boundaries are accepted: strength 0 gives 0, strength 1 gives 65535, and 0 ms is
    // allowed.
    EXPECT_TRUE(Gamepad::rumble(id, 0.0f, 1.0f, 0));
    EXPECT_EQ(motors.calls, 1);
    EXPECT_EQ(motors.low, 0);
    EXPECT_EQ(motors.high, 65535);
}

// A joystick SDL knows no mapping for is no pad until a mappings file names it.
TEST_F(GamepadTest, AMappingsFileMakesAnUnknownJoystickAPad) {
    // Typed unknown, the stick has no mapping SDL knows, so the engine announces no pad.
    const int index = attach(SDL_JOYSTICK_TYPE_UNKNOWN, "Unknown Stick");
    pump();
    EXPECT_TRUE(Gamepad::getConnected().empty());

    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // DB files list GUIDs without the checksum of the name that SDL puts in bytes 2 and 3.
    std::fill(guid + 4, guid + 8, '0');
    OmbrixTest::TempDir dir;
    const std::string path = dir.file("gamecontrollerdb.txt");
    // One comment line and one mapping; the comment is not counted among the mappings added.
    OmbrixTest::writeFile(path, "# a comment line\n" + std::string(guid) +
                                    ",Mapped Stick,a:b1,b:b0,leftx:a0,lefty:a1,platform:" +
                                    SDL_GetPlatform() + ",\n");
    EXPECT_EQ(Gamepad::addMappings(path), 1);
    // The pump lets the engine see the stick turn into a pad, announced under the file's name
    // rather than the device's.
    pump();
    const std::vector<int> ids = Gamepad::getConnected();
    ASSERT_EQ(ids.size(), 1U);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"connect " + std::to_string(ids[0]) + " Mapped Stick"}));

    // The mapping swaps A and B: device button 1 is the pad's A.
    joystick = SDL_JoystickOpen(index);
    setButton(1, true);
    EXPECT_TRUE(Gamepad::isButtonDown(ids[0], GamepadButton::A));
    EXPECT_FALSE(Gamepad::isButtonDown(ids[0], GamepadButton::B));
}

TEST_F(GamepadTest, AMissingMappingsFileIsOneErrorLine) {
    OmbrixTest::LogCapture log;
    // A missing file returns -1 instead of a count of mappings and logs one error line.
    EXPECT_EQ(Gamepad::addMappings("no-such-gamecontrollerdb.txt"), -1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[ERROR] Failed to load gamepad mappings \"no-such-gamecontrollerdb.txt\". "
                  "Reason: no such file"}));
}

} // namespace
