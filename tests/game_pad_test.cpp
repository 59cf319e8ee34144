// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads as the game reads them: SDL's virtual joysticks, described as game controllers and
// opened through SDL's game controller subsystem under the dummy video driver, read by the same
// SdlInput the game reads its input with, and played through a whole game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crafting.h"
#include "core/world_text.h"
#include "platform/game_pads.h"
#include "platform/key_bindings.h"
#include "platform/sdl_input.h"
#include "sdl_support.h"
#include "shell/game.h"
#include "stderr_of.h"

using namespace qt_test;

namespace {

// A virtual gamepad with every button and axis of SDL's game controllers, plugged in while it
// lives (and pulled out when it goes, unless `unplug` came first).
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.name = "Quarrytale test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) {
            error_ = std::string("SDL_JoystickAttachVirtualEx: ") + SDL_GetError();
            return;
        }
        if (!SDL_IsGameController(index)) {
            error_ = "SDL does not take its virtual joystick for a game controller";
            return;
        }
        joystick_ = SDL_JoystickOpen(index);
        if (!joystick_) error_ = std::string("SDL_JoystickOpen: ") + SDL_GetError();
        // Triggers at rest.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Why the pad could not be plugged in, empty when it is.
    const std::string& error() const { return error_; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
        // Each change its own update, so a press and a release before one poll are both told.
        SDL_JoystickUpdate();
    }
    // A joystick's axis of -32768 to 32767; a trigger's runs the whole range from rest to full.
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
        SDL_JoystickUpdate();
    }
    void trigger(SDL_GameControllerAxis a, bool pressed) {
        axis(a, pressed ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
    }
    // Whether SDL's mapping of the pad has the button (its virtual pad maps no touchpad).
    bool has(SDL_GameControllerButton b) const {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_));
        return c && SDL_GameControllerHasButton(c, b);
    }
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

  private:
    SDL_Joystick* joystick_ = nullptr;
    std::string error_;
};

// The game's input as main has it: the dummy driver's window and renderer, SDL's game
// controller subsystem on, and SdlInput reading both.
struct GamePadInput : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // SDL drops a gamepad's input while the game has windows and none has the keyboard's
        // focus (another program's turn); the dummy driver's window never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window.reset(SDL_CreateWindow("t", 0, 0, 800, 600, 0));
        ASSERT_TRUE(window) << SDL_GetError();
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        subsystem = std::make_unique<GamePadSubsystem>();
        if (!subsystem->ok())
            GTEST_SKIP() << "SDL's game controller subsystem cannot start here: " << SDL_GetError();
        input = std::make_unique<SdlInput>(window.get(), renderer.get(), Size{800, 600});
        input->poll();
    }
    void TearDown() override {
        pads.clear();
        input.reset();
        subsystem.reset();
        renderer.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    }
    // Plugs in one more pad and reads its arrival; false (the test skipped) where SDL cannot.
    VirtualPad* plug() {
        pads.push_back(std::make_unique<VirtualPad>());
        if (!pads.back()->error().empty()) return nullptr;
        const std::size_t before = input->pads().count();
        input->poll();
        if (input->pads().count() != before + 1) return nullptr;
        return pads.back().get();
    }
    std::string why_not() const {
        return pads.empty()                   ? "no pad"
               : pads.back()->error().empty() ? "SdlInput was not told of the virtual pad"
                                              : pads.back()->error();
    }
    std::vector<Event> pad_events() {
        std::vector<Event> out;
        for (const Event& e : input->poll())
            if (e.type == Event::Type::pad_down || e.type == Event::Type::pad_up) out.push_back(e);
        return out;
    }
    void move_mouse() {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&e);
    }

    struct WindowGone {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    std::unique_ptr<SDL_Window, WindowGone> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<GamePadSubsystem> subsystem;
    std::unique_ptr<SdlInput> input;
    std::vector<std::unique_ptr<VirtualPad>> pads;
};

#define PLUG_OR_SKIP(pad)     \
    VirtualPad* pad = plug(); \
    if (!pad) GTEST_SKIP() << "SDL's virtual gamepad cannot be used here: " << why_not()

}  // namespace

// The left stick past its dead zone and the d-pad walk, A jumps; a stick resting or drifting
// inside the dead zone does nothing, and shows no cursor.
TEST_F(GamePadInput, SticksAndDpadWalkAndAJumpsOutsideTheDeadZone) {
    PLUG_OR_SKIP(pad);
    struct Case {
        const char* what;
        Sint16 stick_x;
        SDL_GameControllerButton button;  // held with it, or INVALID
        bool left, right, up;
    };
    const Case cases[] = {
        {"at rest", 0, SDL_CONTROLLER_BUTTON_INVALID, false, false, false},
        {"drifting left", -(pad_dead_zone - 1), SDL_CONTROLLER_BUTTON_INVALID, false, false, false},
        {"drifting right", pad_dead_zone, SDL_CONTROLLER_BUTTON_INVALID, false, false, false},
        {"stick left", -20000, SDL_CONTROLLER_BUTTON_INVALID, true, false, false},
        {"stick right", 32767, SDL_CONTROLLER_BUTTON_INVALID, false, true, false},
        {"d-pad left", 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, false, false},
        {"d-pad right", 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, true, false},
        {"A", 0, SDL_CONTROLLER_BUTTON_A, false, false, true},
        {"stick right and A", 20000, SDL_CONTROLLER_BUTTON_A, false, true, true},
        {"d-pad up, B, Y: no walking", 0, SDL_CONTROLLER_BUTTON_DPAD_UP, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, c.stick_x);
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad->button(c.button, true);
        input->poll();
        const HeldInput h = input->held();
        EXPECT_EQ(h.left, c.left);
        EXPECT_EQ(h.right, c.right);
        EXPECT_EQ(h.up, c.up);
        // A stick inside its dead zone has not made the gamepad the one in use.
        if (&c < &cases[3]) {
            EXPECT_FALSE(h.pad_cursor);
        }
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad->button(c.button, false);
        input->poll();
    }
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    input->poll();
    const HeldInput rest = input->held();
    EXPECT_FALSE(rest.left || rest.right || rest.up);
}

// A press and release of A that both come between two frames jump in the frame after them, once.
TEST_F(GamePadInput, ATapBetweenTwoFramesIsHeldForOneFrame) {
    PLUG_OR_SKIP(pad);
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    const auto events = pad_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].is_pad_press(PadButton::a));
    EXPECT_EQ(events[1].type, Event::Type::pad_up);
    EXPECT_TRUE(input->held().up);
    input->poll();
    EXPECT_FALSE(input->held().up);
}

// The right stick moves the cursor faster the further it is tilted, not at all inside the dead
// zone, and never out of the frame; the mouse moving hides it until the gamepad is used again.
TEST_F(GamePadInput, TheRightStickMovesTheCursorWithinTheFrame) {
    PLUG_OR_SKIP(pad);
    EXPECT_FALSE(input->held().pad_cursor) << "no cursor before the gamepad is used";
    const auto moved_by = [&](Sint16 x, Sint16 y, int frames) {
        input->poll();
        const HeldInput before = input->held();
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, x);
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, y);
        for (int i = 0; i < frames; ++i) input->poll();
        const HeldInput after = input->held();
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
        return std::pair{after.cursor_x - before.cursor_x, after.cursor_y - before.cursor_y};
    };
    moved_by(5600, -5600, 10);
    EXPECT_FALSE(input->held().pad_cursor) << "a stick inside its dead zone uses nothing";
    // B does nothing but show the cursor, at the frame's centre.
    pad->button(SDL_CONTROLLER_BUTTON_B, true);
    input->poll();
    ASSERT_TRUE(input->held().pad_cursor);
    EXPECT_EQ(input->held().cursor_x, 400);
    EXPECT_EQ(input->held().cursor_y, 300);
    // The dead zone is round: 5600 each way is a tilt of 7920.
    EXPECT_EQ(moved_by(5600, -5600, 10), std::pair(0, 0));
    const auto slow = moved_by(12000, 0, 10);
    const auto fast = moved_by(32767, 0, 10);
    EXPECT_GT(slow.first, 0);
    EXPECT_GT(fast.first, 2 * slow.first) << slow.first << " then " << fast.first;
    EXPECT_EQ(fast.second, 0);
    EXPECT_EQ(moved_by(0, -32767, 10).second, -120) << "full tilt: 12 pixels a frame";

    // Held to every corner for long enough, it stops at the frame's edge pixels.
    moved_by(32767, 32767, 200);
    EXPECT_EQ(input->held().cursor_x, 799);
    EXPECT_EQ(input->held().cursor_y, 599);
    moved_by(-32768, -32768, 200);
    EXPECT_EQ(input->held().cursor_x, 0);
    EXPECT_EQ(input->held().cursor_y, 0);

    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the system's pointer hidden meanwhile";
    move_mouse();
    input->poll();
    EXPECT_FALSE(input->held().pad_cursor) << "the mouse takes the pointer back";
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    moved_by(32767, 0, 1);
    const HeldInput back = input->held();
    EXPECT_TRUE(back.pad_cursor);
    EXPECT_EQ(back.cursor_x, 12) << "where it was left";
}

// Every button SDL names is one press and one release, at the cursor, with the actions its
// default buttons give it; the triggers count past half-way.
TEST_F(GamePadInput, ButtonsAndTriggersArePressesAtTheCursor) {
    PLUG_OR_SKIP(pad);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    input->poll();
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    const HeldInput h = input->held();
    ASSERT_TRUE(h.pad_cursor);
    // The game's names are SDL's, a few of them spelled out here.
    EXPECT_EQ(pad_button_named("a"), PadButton::a);
    EXPECT_EQ(pad_button_named("leftshoulder"), PadButton::left_shoulder);
    EXPECT_EQ(pad_button_named("dpleft"), PadButton::dpad_left);
    EXPECT_EQ(default_actions(PadButton::start), ActionSet{Action::menu});
    EXPECT_EQ(default_actions(PadButton::x), ActionSet{Action::place});
    EXPECT_EQ(default_actions(PadButton::b), ActionSet{});
    int pressed = 0;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto sdl = static_cast<SDL_GameControllerButton>(b);
        const char* name = SDL_GameControllerGetStringForButton(sdl);
        SCOPED_TRACE(name);
        const auto game = pad_button_named(name);
        ASSERT_TRUE(game) << "a button of SDL's the game has no name for";
        if (!pad->has(sdl)) continue;
        ++pressed;
        pad->button(sdl, true);
        auto events = pad_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(events[0].is_pad_press(*game));
        EXPECT_EQ(events[0].actions, default_actions(*game));
        EXPECT_EQ(events[0].x, h.cursor_x);
        EXPECT_EQ(events[0].y, h.cursor_y);
        pad->button(sdl, false);
        events = pad_events();
        // SDL holds the guide button's release back until it has been down a quarter second.
        for (int tries = 0; events.empty() && tries < 100; ++tries) {
            SDL_Delay(10);
            events = pad_events();
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, Event::Type::pad_up);
        EXPECT_EQ(events[0].pad, *game);
        EXPECT_EQ(events[0].actions, default_actions(*game)) << "a release carries them too";
    }
    EXPECT_GE(pressed, 15) << "the face buttons, Back, Guide, Start, the sticks, the shoulders, "
                              "the d-pad";

    for (const auto& [axis, b] :
         {std::pair{SDL_CONTROLLER_AXIS_TRIGGERLEFT, PadButton::left_trigger},
          std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PadButton::right_trigger}}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForAxis(axis));
        pad->axis(axis, -16000);  // a quarter in: not pressed
        EXPECT_TRUE(pad_events().empty());
        pad->trigger(axis, true);
        auto events = pad_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(events[0].is_pad_press(b));
        pad->axis(axis, 0);  // back to half-way: still held
        EXPECT_TRUE(pad_events().empty());
        pad->trigger(axis, false);
        events = pad_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, Event::Type::pad_up);
        EXPECT_EQ(events[0].pad, b);
    }
}

// Pads come and go while the game reads them: one pulled out lets go of all it held, one plugged
// in later works at once, and two at once both drive the player.
TEST_F(GamePadInput, PadsPluggedInAndOutMidSessionAndTwoAtOnce) {
    PLUG_OR_SKIP(first);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    input->poll();
    EXPECT_TRUE(input->held().left);

    PLUG_OR_SKIP(second);
    EXPECT_EQ(input->pads().count(), 2u);
    second->button(SDL_CONTROLLER_BUTTON_A, true);
    input->poll();
    EXPECT_TRUE(input->held().left) << "the first still walks";
    EXPECT_TRUE(input->held().up) << "the second jumps";

    first->unplug();
    const auto events = pad_events();
    EXPECT_EQ(input->pads().count(), 1u);
    ASSERT_EQ(events.size(), 1u) << "the trigger it held is let go";
    EXPECT_EQ(events[0].type, Event::Type::pad_up);
    EXPECT_EQ(events[0].pad, PadButton::right_trigger);
    EXPECT_FALSE(input->held().left);
    EXPECT_TRUE(input->held().up);

    second->unplug();
    const auto gone = pad_events();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].pad, PadButton::a);
    EXPECT_EQ(input->pads().count(), 0u);
    EXPECT_FALSE(input->held().up);

    PLUG_OR_SKIP(again);
    again->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    input->poll();
    EXPECT_TRUE(input->held().right);
}

namespace {
// A whole game read through SdlInput, as main plays it, with a world "alpha" stored.
struct GamePadGame : GamePadInput {
    void SetUp() override {
        GamePadInput::SetUp();
        if (IsSkipped()) return;
        session = std::make_unique<Session>([](const TempDir& d) {
            d.write("worlds/alpha.json", grid_to_json(flat_world()));
            d.write("world_items/alpha.json", R"({"dirt": 3, "raw_wood": 1})");
        });
    }
    void TearDown() override {
        session.reset();
        GamePadInput::TearDown();
    }
    void play(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            const auto events = input->poll();
            session->frame(events, input->held());
        }
    }
    void tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        play();
        pad.button(b, false);
        play();
    }
    // Moves the cursor to within a step of (x, y), a frame of full tilt at a time.
    void aim(VirtualPad& pad, int x, int y) {
        for (const auto& [axis, target] :
             {std::pair{SDL_CONTROLLER_AXIS_RIGHTX, x}, std::pair{SDL_CONTROLLER_AXIS_RIGHTY, y}}) {
            const HeldInput h = input->held();
            const int d = target - (axis == SDL_CONTROLLER_AXIS_RIGHTX ? h.cursor_x : h.cursor_y);
            const int frames = (std::abs(d) + 6) / 12;
            pad.axis(axis, d < 0 ? -32768 : 32767);
            play(frames);
            pad.axis(axis, 0);
            play();
        }
    }
    // The map cell under the cursor, under the camera of the last frame.
    WorldScreen::Cell cell_under_cursor() const {
        const HeldInput h = input->held();
        return {static_cast<int>(floor_div(h.cursor_x + session->game->world_screen.cam_x, 32)),
                static_cast<int>(floor_div(h.cursor_y + session->game->world_screen.cam_y, 32))};
    }
    std::unique_ptr<Session> session;
};
}  // namespace

// With a gamepad alone: the highlight chooses the stored world, the stick walks, A jumps, the
// right trigger mines the tile under the cursor, the left trigger over the bar selects a slot
// and over the world places its block, and Y opens crafting, where A makes the recipe under the
// cursor.
TEST_F(GamePadGame, AGamepadAlonePlaysAWholeSession) {
    PLUG_OR_SKIP(pad);
    Game& g = *session->game;
    play();
    EXPECT_FALSE(g.start.highlight.shown);
    tap(*pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the highlight on "make world"
    EXPECT_TRUE(g.start.highlight.shown);
    EXPECT_EQ(g.start.highlight.at, 0u);
    tap(*pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(*pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // stops at the last world
    EXPECT_EQ(g.start.highlight.world(g.start.menu), "alpha");
    tap(*pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g.world.name, "alpha");

    // Standing, the player is on the ground every other frame (pulled a pixel in, then out).
    const auto land = [&] {
        for (int i = 0; i < 300 && !g.world.player.on_ground; ++i) play();
    };
    land();  // onto the grass
    ASSERT_TRUE(g.world.player.on_ground);
    const int x0 = g.world.player.rect.x;
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    play(10);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    play();
    EXPECT_GT(g.world.player.rect.x, x0) << "walked right";
    const int y0 = g.world.player.rect.y;
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    play(5);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_LT(g.world.player.rect.y, y0) << "jumped";
    land();
    ASSERT_TRUE(g.world.player.on_ground);

    // The grass beside the player's feet, mined with the right trigger held.
    const HeldInput start = input->held();
    aim(*pad, start.cursor_x + 70, start.cursor_y + 110);
    const WorldScreen::Cell cell = cell_under_cursor();
    ASSERT_EQ(g.world.tilemap.map.name(cell.x, cell.y), "grass");
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, true);
    for (int i = 0; i < 300 && g.world.tilemap.map.name(cell.x, cell.y) != "air"; ++i) play();
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, false);
    play();
    EXPECT_EQ(g.world.tilemap.map.name(cell.x, cell.y), "air");
    EXPECT_EQ(g.world.hotbar.items.get("dirt"), 4) << "the grass dropped its dirt";

    // The left trigger on the dirt's slot selects it, and on the hole places it.
    const HeldInput before_bar = input->held();
    aim(*pad, 52, 542);
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, true);
    play();
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, false);
    play();
    EXPECT_EQ(g.world.hotbar.selected_item, "dirt");
    aim(*pad, before_bar.cursor_x, before_bar.cursor_y);
    ASSERT_EQ(cell_under_cursor().x, cell.x);
    ASSERT_EQ(cell_under_cursor().y, cell.y);
    tap(*pad, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(g.world.tilemap.map.name(cell.x, cell.y), "dirt");
    EXPECT_EQ(g.world.hotbar.items.get("dirt"), 3);

    // RB and LB step through the slots, wrapping: dirt, raw wood, dirt.
    tap(*pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g.world.hotbar.selected_item, "raw_wood");
    tap(*pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g.world.hotbar.selected_item, "dirt");
    tap(*pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(g.world.hotbar.selected_item, "raw_wood");

    // Y opens crafting; A on the first recipe's picture makes wood of the raw wood; Y closes.
    tap(*pad, SDL_CONTROLLER_BUTTON_Y);
    ASSERT_TRUE(g.showing(ScreenId::crafting));
    const Rect wood = g.crafting.menu.result_square(0);
    aim(*pad, wood.x + wood.w / 2, wood.y + wood.h / 2);
    tap(*pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g.world.hotbar.items.get("wood"), 3);
    EXPECT_EQ(g.world.hotbar.items.get("raw_wood"), 0);
    tap(*pad, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_FALSE(g.showing(ScreenId::crafting));
    // Start opens the pause menu.
    tap(*pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(g.running);
    EXPECT_FALSE(g.showing(ScreenId::crafting));
    EXPECT_EQ(g.top(), ScreenId::pause);
}

// "pad": {"jump": ["b"]} in the settings file, read and bound as main does: B jumps, held or
// tapped, and A no longer (in the menus A still chooses and B goes back). The keys screen, worked
// with the pad alone, binds A again, and the bindings follow at once.
TEST_F(GamePadGame, APadTableInTheSettingsFileMakesBJumpAndANoLonger) {
    PLUG_OR_SKIP(pad);
    TempDir conf;
    conf.write("settings.json", R"({"pad": {"jump": ["b"]}})");
    PosixFiles files;
    const SettingsFile file(conf.path() / "settings.json", files);
    Game& g = *session->game;
    g.settings = file.values();
    FollowedBindings bindings(g.settings, "settings.json");
    input->set_bindings(bindings.bindings());
    const auto play_as_main = [&](int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            play();
            if (bindings.follow(g.settings)) input->set_bindings(bindings.bindings());
        }
    };
    const auto tap_as_main = [&](SDL_GameControllerButton b) {
        pad->button(b, true);
        play_as_main();
        pad->button(b, false);
        play_as_main();
    };
    ASSERT_TRUE(g.enter_world("alpha"));
    const auto land = [&] {
        for (int i = 0; i < 300 && !g.world.player.on_ground; ++i) play_as_main();
        ASSERT_TRUE(g.world.player.on_ground);
    };
    // How high the player gets with `b` held for 10 frames, or tapped between two frames.
    const auto rise = [&](SDL_GameControllerButton b, bool held) {
        land();
        const int y0 = g.world.player.rect.y;
        int top = y0;
        if (held) {
            pad->button(b, true);
            for (int i = 0; i < 10; ++i, top = std::min(top, g.world.player.rect.y)) play_as_main();
            pad->button(b, false);
        } else {
            pad->button(b, true);
            pad->button(b, false);
            for (int i = 0; i < 10; ++i, top = std::min(top, g.world.player.rect.y)) play_as_main();
        }
        return y0 - top;
    };
    EXPECT_EQ(rise(SDL_CONTROLLER_BUTTON_A, true), 0) << "A held: no jump";
    EXPECT_EQ(rise(SDL_CONTROLLER_BUTTON_A, false), 0) << "A tapped: no jump";
    EXPECT_GT(rise(SDL_CONTROLLER_BUTTON_B, true), 20) << "B held jumps";
    EXPECT_GT(rise(SDL_CONTROLLER_BUTTON_B, false), 20) << "B tapped jumps";
    land();

    // Start, Settings, Keys, Jump, A: the pad's own way through the menus.
    const auto pad_to = [&](ItemId id) {
        const Menu& menu = top_menu(g);
        const auto i = menu.index_of(id);
        ASSERT_TRUE(i);
        while (menu.lit < *i) tap_as_main(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        while (menu.lit > *i) tap_as_main(SDL_CONTROLLER_BUTTON_DPAD_UP);
        tap_as_main(SDL_CONTROLLER_BUTTON_A);
    };
    tap_as_main(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(g.top(), ScreenId::pause);
    pad_to(MenuId::settings);
    ASSERT_EQ(g.top(), ScreenId::settings);
    pad_to(MenuId::keys);
    ASSERT_EQ(g.top(), ScreenId::keys);
    pad_to(bind_item(Action::jump));
    ASSERT_EQ(g.keys_screen.waiting(), Action::jump);
    tap_as_main(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(g.settings.pad.empty()) << "A is Jump's default: nothing kept";
    for (int i = 0; i < 3; ++i) tap_as_main(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(g.top(), ScreenId::world);
    EXPECT_GT(rise(SDL_CONTROLLER_BUTTON_A, true), 20) << "A jumps again";
    EXPECT_EQ(rise(SDL_CONTROLLER_BUTTON_B, true), 0) << "and B no longer";
}

// A gamepad plugged in and left alone, or with its sticks drifting inside the dead zone, changes
// no pixel of any frame: the start screen and the world are drawn as with no gamepad at all.
TEST_F(GamePadGame, APadLeftAloneChangesNoFrame) {
    PLUG_OR_SKIP(pad);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, -7000);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000);  // less than a quarter in
    Session without([](const TempDir& d) {
        d.write("worlds/alpha.json", grid_to_json(flat_world()));
        d.write("world_items/alpha.json", R"({"dirt": 3, "raw_wood": 1})");
    });
    // Every frame played, every pixel of each tenth compared.
    const auto same_frames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            play();
            without.frame();
            if (i % 10 != 0) continue;
            int differ = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    differ += pixel(*session->canvas, x, y) != pixel(*without.canvas, x, y);
            EXPECT_EQ(differ, 0) << "frame " << i;
        }
    };
    same_frames(3);
    ASSERT_TRUE(session->game->enter_world("alpha"));
    ASSERT_TRUE(without.game->enter_world("alpha"));
    same_frames(40);
    EXPECT_FALSE(input->held().pad_cursor);
}

// A joystick SDL has no mapping for is no gamepad to the game; a mapping line for it in
// SDL_GAMECONTROLLERCONFIG, as SDL reads it when its subsystem starts, makes it one.
TEST_F(GamePadInput, AJoystickSdlDoesNotKnowPlaysWithAMappingLine) {
    const auto attach_plain = [] {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        d.naxes = 6;
        d.nbuttons = 15;
        d.name = "Quarrytale plain stick";
        return SDL_JoystickAttachVirtualEx(&d);
    };
    int index = attach_plain();
    if (index < 0) GTEST_SKIP() << "SDL's virtual joystick cannot be used here: " << SDL_GetError();
    input->poll();
    EXPECT_EQ(input->pads().count(), 0u) << "no mapping: not a gamepad";
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);

    // The line names the joystick's kind with its name's checksum (bytes 2 and 3) left out, as
    // the mapping lines of SDL's own database do.
    std::string line(guid);
    line.replace(4, 4, "0000");
    line +=
        ",Quarrytale plain stick,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
        "lefttrigger:a4,righttrigger:a5,";
    input.reset();
    subsystem.reset();
    ASSERT_EQ(setenv("SDL_GAMECONTROLLERCONFIG", line.c_str(), 1), 0);
    subsystem = std::make_unique<GamePadSubsystem>();
    input = std::make_unique<SdlInput>(window.get(), renderer.get(), Size{800, 600});
    index = attach_plain();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    input->poll();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    EXPECT_EQ(input->pads().count(), 1u);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickUpdate();
    const auto events = pad_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].is_pad_press(PadButton::a));
    SDL_JoystickClose(stick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}

// SDL_GAMECONTROLLERCONFIG_FILE is read through the game's file layer as every other file is,
// within its bound, and never by SDL itself: a file refused (missing, a folder, a named pipe that
// would block for ever, one past the bound, one with a NUL byte) is one line naming it and why,
// the variable is gone either way, and a file taken gives its mappings to SDL.
TEST_F(GamePadInput, AMappingFileIsReadByTheGameWithinItsBound) {
    TempDir dir;
    const auto path = [&](const char* name) { return (dir.path() / name).string(); };
    dir.write("big.txt", std::string(max_mapping_file_bytes + 1, '#'));
    dir.write("at_bound.txt", std::string(max_mapping_file_bytes, '#'));
    dir.write("nul.txt", std::string("# mappings\0more", 15));
    std::filesystem::create_directory(dir.path() / "folder");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    const struct {
        const char* file;
        const char* why;  // empty: taken
    } cases[] = {
        {"missing.txt", "No such file or directory"},
        {"folder", "a folder, not a file"},
        {"fifo", "not a regular file"},
        {"big.txt", "larger than 1048576 bytes"},
        {"nul.txt", "it holds a NUL byte"},
        {"at_bound.txt", ""},
    };
    PosixFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(setenv("SDL_GAMECONTROLLERCONFIG_FILE", path(c.file).c_str(), 1), 0);
        std::optional<std::string> text;
        const std::string err = stderr_of([&] { text = take_mapping_file(files); });
        EXPECT_EQ(std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr) << "the variable is gone";
        if (*c.why == '\0') {
            EXPECT_EQ(err, "");
            ASSERT_TRUE(text);
            EXPECT_EQ(text->size(), max_mapping_file_bytes);
            continue;
        }
        EXPECT_FALSE(text);
        EXPECT_EQ(err,
                  "quarrytale: cannot read the gamepad mappings of "
                  "SDL_GAMECONTROLLERCONFIG_FILE " +
                      path(c.file) + ": " + c.why + "; using SDL's own\n");
    }
    // Not set, or empty: nothing read, nothing said.
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(take_mapping_file(files)); }), "");
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", "", 1);
    EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(take_mapping_file(files)); }), "");
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");

    // A file taken: a joystick SDL does not know plays by its line, the subsystem started with
    // the file's text.
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = 6;
    d.nbuttons = 15;
    d.name = "Quarrytale mapped stick";
    int index = SDL_JoystickAttachVirtualEx(&d);
    if (index < 0) GTEST_SKIP() << "SDL's virtual joystick cannot be used here: " << SDL_GetError();
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    std::string line(guid);
    line.replace(4, 4, "0000");
    line += ",Quarrytale mapped stick,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,";
    dir.write("pads.txt", "# the player's own\n" + line + "\n");
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", path("pads.txt").c_str(), 1);
    input.reset();
    subsystem.reset();
    subsystem = std::make_unique<GamePadSubsystem>(take_mapping_file(files));
    input = std::make_unique<SdlInput>(window.get(), renderer.get(), Size{800, 600});
    index = SDL_JoystickAttachVirtualEx(&d);
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    input->poll();
    EXPECT_EQ(input->pads().count(), 1u);
    SDL_JoystickClose(stick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
}
