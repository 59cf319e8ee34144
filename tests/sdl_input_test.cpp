// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer's reading of SDL's queue: a key press carries the text it typed, and SDL's
// key repeats are dropped together with the text events they bring.
#include "platform/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/settings.h"
#include "base/utf8_text.h"
#include "core/keys_screen.h"
#include "core/settings_screen.h"
#include "gfx/sdl_canvas.h"
#include "shell/game.h"
#include "support.h"

namespace {
struct SdlEvents : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void key(SDL_Keycode k, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void text(const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, t, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.x = 30;
            e.button.y = 40;
            e.button.button = SDL_BUTTON_RIGHT;
        }
        SDL_PushEvent(&e);
    }
};
}  // namespace

TEST_F(SdlEvents, AHeldKeyIsOnePressThatTypesOnce) {
    SdlInput input;
    key(SDLK_d, false);
    text("d");
    key(SDLK_d, true);
    text("d");
    key(SDLK_d, true);
    text("d");
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, Event::Type::key_down);
    EXPECT_EQ(events[0].text, "d");
    // A repeat that spills into the next poll is dropped too.
    text("d");
    EXPECT_TRUE(input.poll().empty());
}

TEST_F(SdlEvents, EventsKeepTheirOrderAndKind) {
    SdlInput input;
    push(SDL_MOUSEBUTTONDOWN);
    key(SDLK_e, false);
    text("e");
    key(SDLK_RETURN, false);
    key(SDLK_BACKSPACE, false);
    text("\xC3\xA9");  // text from an input method, with no key press of its own
    push(SDL_MOUSEBUTTONUP);
    push(SDL_QUIT);
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, Event::Type::mouse_down);
    EXPECT_EQ(events[0].x, 30);
    EXPECT_EQ(events[0].y, 40);
    EXPECT_EQ(events[0].button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(events[1].key, Key::e);
    EXPECT_EQ(events[1].text, "e");
    EXPECT_EQ(events[2].key, Key::enter);
    EXPECT_EQ(events[2].text, "");
    EXPECT_EQ(events[3].key, Key::backspace);
    EXPECT_EQ(events[3].text, "");
    // Text right after a key that types nothing is an event of its own.
    EXPECT_EQ(events[4].key, Key::other);
    EXPECT_EQ(events[4].text, "\xC3\xA9");
    EXPECT_EQ(events[5].type, Event::Type::mouse_up);
    EXPECT_EQ(events[6].type, Event::Type::quit);
}

TEST_F(SdlEvents, F11AndAltReturnToggleFullscreenAndReachNothingElse) {
    SdlInput input;
    const auto with = [](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    with(SDLK_F11, KMOD_NONE);
    text("x");  // whatever text an input method might give them is dropped with them
    key(SDLK_a, false);
    text("a");
    EXPECT_FALSE(input.take_fullscreen_toggle()) << "nothing asked before the poll";
    auto events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "a");
    EXPECT_TRUE(input.take_fullscreen_toggle());
    EXPECT_FALSE(input.take_fullscreen_toggle());

    // Alt+Return (either Alt, the keypad's Enter too) is not a Return for the name field; a
    // plain Return still is. Two toggles in one poll cancel out.
    for (Uint16 alt : {KMOD_LALT, KMOD_RALT}) {
        with(SDLK_RETURN, alt);
        with(SDLK_KP_ENTER, alt);
    }
    with(SDLK_RETURN, KMOD_NONE);
    with(SDLK_F11, KMOD_NONE);
    events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, Key::enter);
    EXPECT_TRUE(input.take_fullscreen_toggle());
}

TEST_F(SdlEvents, AKeyPressCarriesSdlsNameOfTheKey) {
    SdlInput input;
    key(SDLK_w, false);
    text("w");
    key(SDLK_SPACE, false);
    text(" ");
    key(SDLK_LCTRL, false);
    text("\xC3\xA9");  // text with no key press of its own: no name
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key_name, "W");
    EXPECT_EQ(events[0].text, "w");
    EXPECT_EQ(events[1].key_name, "Space");
    EXPECT_EQ(events[2].key_name, "Left Ctrl");
    EXPECT_EQ(events[3].key_name, "");
    EXPECT_EQ(events[3].text, "\xC3\xA9");
}

TEST_F(SdlEvents, WhileAKeyIsAwaitedTheWindowsOwnKeysAreHandedOnByName) {
    SdlInput input;
    input.report_window_keys(true);
    const auto with = [](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    with(SDLK_F11, KMOD_NONE);
    text("x");
    auto events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key_name, "F11");
    EXPECT_EQ(events[0].text, "") << "its text dropped still";
    EXPECT_TRUE(events[0].actions.empty());
    EXPECT_TRUE(input.take_fullscreen_toggle()) << "the window's own still";
    with(SDLK_RETURN, KMOD_LALT);
    events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key_name, "Alt+Return");
    EXPECT_NE(events[0].key, Key::enter);
    EXPECT_TRUE(input.take_fullscreen_toggle());
    input.report_window_keys(false);
    with(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(input.poll().empty());
}

namespace {
void key_event(Uint32 type, SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}
std::vector<std::string> names_of(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.key_name);
    return out;
}
}  // namespace

// While a key is awaited a modifier is handed on only when it is let go with no other key since
// its press: Alt alone binds "Left Alt", Alt+Return is the window's own as F11 is, Shift+J is J.
TEST_F(SdlEvents, WhileAKeyIsAwaitedAModifierAloneIsHandedOnAtItsRelease) {
    SdlInput input;
    input.report_window_keys(true);
    const struct {
        const char* what;
        std::vector<std::tuple<Uint32, SDL_Keycode, Uint16>> keys;
        std::vector<std::string> handed_on;
        bool toggle;
    } cases[] = {
        {"Alt alone",
         {{SDL_KEYDOWN, SDLK_LALT, 0}, {SDL_KEYUP, SDLK_LALT, 0}},
         {"Left Alt"},
         false},
        {"Alt+Return",
         {{SDL_KEYDOWN, SDLK_LALT, 0},
          {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_RETURN, KMOD_LALT},
          {SDL_KEYUP, SDLK_LALT, 0}},
         {"Alt+Return"},
         true},
        {"Right Alt+Return let go Alt first",
         {{SDL_KEYDOWN, SDLK_RALT, 0},
          {SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT},
          {SDL_KEYUP, SDLK_RALT, 0},
          {SDL_KEYUP, SDLK_RETURN, 0}},
         {"Alt+Return"},
         true},
        {"Shift+J",
         {{SDL_KEYDOWN, SDLK_LSHIFT, 0},
          {SDL_KEYDOWN, SDLK_j, KMOD_LSHIFT},
          {SDL_KEYUP, SDLK_j, KMOD_LSHIFT},
          {SDL_KEYUP, SDLK_LSHIFT, 0}},
         {"J"},
         false},
        {"Ctrl+Alt, neither alone",
         {{SDL_KEYDOWN, SDLK_LCTRL, 0},
          {SDL_KEYDOWN, SDLK_LALT, KMOD_LCTRL},
          {SDL_KEYUP, SDLK_LALT, KMOD_LCTRL},
          {SDL_KEYUP, SDLK_LCTRL, 0}},
         {},
         false},
        {"Right Shift alone, then Left Ctrl alone",
         {{SDL_KEYDOWN, SDLK_RSHIFT, 0},
          {SDL_KEYUP, SDLK_RSHIFT, 0},
          {SDL_KEYDOWN, SDLK_LCTRL, 0},
          {SDL_KEYUP, SDLK_LCTRL, 0}},
         {"Right Shift", "Left Ctrl"},
         false},
        {"a key let go that was pressed before the wait", {{SDL_KEYUP, SDLK_LALT, 0}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [type, k, mod] : c.keys) key_event(type, k, mod);
        const auto events = input.poll();
        EXPECT_EQ(names_of(events), c.handed_on);
        EXPECT_EQ(input.take_fullscreen_toggle(), c.toggle);
    }
    // Alt pressed in one poll and let go in the next binds too.
    key_event(SDL_KEYDOWN, SDLK_LALT);
    EXPECT_TRUE(input.poll().empty());
    key_event(SDL_KEYUP, SDLK_LALT);
    EXPECT_EQ(names_of(input.poll()), std::vector<std::string>{"Left Alt"});
    // Waiting no more: a modifier is a press like any other key, at once, and its release is
    // nothing; one pressed while waiting and let go after it binds nothing.
    key_event(SDL_KEYDOWN, SDLK_LALT);
    input.poll();
    input.report_window_keys(false);
    key_event(SDL_KEYUP, SDLK_LALT);
    EXPECT_TRUE(input.poll().empty());
    key_event(SDL_KEYDOWN, SDLK_LALT);
    key_event(SDL_KEYUP, SDLK_LALT);
    EXPECT_EQ(names_of(input.poll()), std::vector<std::string>{"Left Alt"});
}

// A key mapped to a code point SDL names with bytes that are not UTF-8 (xmodmap's "keycode 24 =
// 0x0100d800": SDL's key code is U+D800, its name the surrogate's three bytes) comes through
// SdlInput to the keys screen, which refuses it as it refuses F11; the next key is bound, and the
// settings file written after it is valid UTF-8 and read back.
TEST_F(SdlEvents, AKeyWhoseNameIsNotUtf8IsRefusedOnTheKeysScreen) {
    for (const SDL_Keycode code :
         {SDL_Keycode{0xD800}, SDL_Keycode{0xDFFF}, SDL_Keycode{0x110000}}) {
        SCOPED_TRACE(code);
        ASSERT_FALSE(is_valid_utf8(SDL_GetKeyName(code))) << "SDL names it so: the case is real";
        qt_test::Session s;
        qt_test::enter_standing(s, "{}");
        const Event esc = Event::key_down(Key::escape);
        s.frame({esc, Event::key_down(Key::down), Event::key_down(Key::enter)});
        ASSERT_TRUE(s.game->menu.in_settings());
        for (std::size_t i = 0; i < SettingsScreen::row_count; ++i)
            if (SettingsScreen::rows_shown[i] == SettingsScreen::Row::keys) {
                const Rect r = SettingsScreen::row_rect(i);
                s.frame({Event::mouse_down(r.x + r.w / 2, r.y + r.h / 2)});
            }
        ASSERT_TRUE(s.game->settings_screen.in_keys);
        const auto jump = KeysScreen::row_rect(static_cast<std::size_t>(Action::jump), 0);
        s.frame({Event::mouse_down(jump->x + jump->w / 2, jump->y + jump->h / 2)});
        ASSERT_EQ(s.game->settings_screen.keys.waiting(), Action::jump);

        SdlInput input;
        input.report_window_keys(s.game->waiting_for_key());
        key_event(SDL_KEYDOWN, code);
        s.frame(input.poll());
        EXPECT_EQ(s.game->settings_screen.keys.waiting(), Action::jump);
        EXPECT_EQ(s.game->settings_screen.keys.line(),
                  "This key cannot be bound: press another key");
        EXPECT_TRUE(s.game->settings.keys.empty());
        key_event(SDL_KEYDOWN, SDLK_j);
        s.frame(input.poll());
        EXPECT_EQ(s.game->settings.keys, (Settings::Bindings{{"jump", {"J"}}}));

        SettingsFile file(s.dir.path() / "settings.json", s.files);
        ASSERT_TRUE(file.save(s.game->settings));
        const std::string written = s.dir.read("settings.json");
        EXPECT_TRUE(is_valid_utf8(written));
        EXPECT_EQ(SettingsFile(s.dir.path() / "settings.json", s.files).values().keys,
                  s.game->settings.keys);
    }
}

namespace {
// A real window of SDL's dummy video driver, showing the frame over its software renderer.
struct SdlWindowEvents : ::testing::Test {
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }
    SdlInput open(int w, int h) {
        window.reset(SDL_CreateWindow("t", 0, 0, w, h, 0));
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return SdlInput(window.get(), renderer.get(), {800, 600});
    }
    static void button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
    }
    struct WindowGone {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    std::unique_ptr<SDL_Window, WindowGone> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
};
}  // namespace

TEST_F(SdlWindowEvents, PressesLandOnTheFramePixelShownAndNotInTheBars) {
    // 1920 × 1080: the frame at 1440 × 1080 from x 240, ×1.8.
    SdlInput input = open(1920, 1080);
    button(SDL_MOUSEBUTTONDOWN, 240 + 18 * 30 + 1, 18 * 13 + 1);  // frame (300, 130)
    button(SDL_MOUSEBUTTONDOWN, 100, 540);                        // the left bar
    button(SDL_MOUSEBUTTONDOWN, 1700, 540);                       // the right bar
    button(SDL_MOUSEBUTTONUP, 100, 540);                          // a release counts wherever it is
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Event::Type::mouse_down);
    EXPECT_EQ(events[0].x, 300);
    EXPECT_EQ(events[0].y, 130);
    EXPECT_EQ(events[1].type, Event::Type::mouse_up);
    EXPECT_LT(events[1].x, 0);
}

TEST_F(SdlWindowEvents, WithoutARendererPressesAreMappedByTheWindowsPixels) {
    // The frame laid into the window's own surface: no renderer to ask for the output's size.
    window.reset(SDL_CreateWindow("t", 0, 0, 1920, 1080, 0));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SdlInput input(window.get(), nullptr, {800, 600});
    button(SDL_MOUSEBUTTONDOWN, 240 + 18 * 30 + 1, 18 * 13 + 1);  // frame (300, 130)
    button(SDL_MOUSEBUTTONDOWN, 100, 540);                        // the left bar
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x, 300);
    EXPECT_EQ(events[0].y, 130);
}

TEST_F(SdlWindowEvents, AtTheFramesOwnSizePositionsAreAsTheyCome) {
    SdlInput input = open(800, 600);
    button(SDL_MOUSEBUTTONDOWN, 0, 0);
    button(SDL_MOUSEBUTTONDOWN, 799, 599);
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].x, 0);
    EXPECT_EQ(events[0].y, 0);
    EXPECT_EQ(events[1].x, 799);
    EXPECT_EQ(events[1].y, 599);
}

// The window losing the keyboard focus or being minimised is one event each, in its place; the
// focus coming back, and other window events, are none.
TEST_F(SdlEvents, ALossOfTheFocusAndAMinimiseAreEvents) {
    const auto window_event = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    SdlInput input;
    key(SDLK_d, false);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    text("d");  // not the key's: a focus change came between them
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    window_event(SDL_WINDOWEVENT_MOVED);
    push(SDL_QUIT);
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Event::Type::key_down);
    EXPECT_EQ(events[0].text, "");
    EXPECT_EQ(events[1].type, Event::Type::focus_lost);
    EXPECT_EQ(events[2].type, Event::Type::key_down);
    EXPECT_EQ(events[2].text, "d");
    EXPECT_EQ(events[3].type, Event::Type::focus_lost);
    EXPECT_EQ(events[4].type, Event::Type::quit);
}

namespace {
void key_up(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

// The window's events with SDL's keys pushed, as SdlEvents pushes them.
struct SdlWindowKeys : SdlWindowEvents {
    static void key(SDL_Keycode k) { SdlEvents::key(k, false); }
    static void text(const char* t) { SdlEvents::text(t); }
};
}  // namespace

// A key press carries its key's actions, and still types: W, A, S, D and Space type on the
// start screen as any letter does. A tap (the press and its release in one poll) is a press.
TEST_F(SdlWindowKeys, KeyPressesCarryTheirActionsAndStillType) {
    SdlInput input = open(800, 600);
    const struct {
        SDL_Keycode key;
        const char* text;
        Key as;
        ActionSet actions;
    } keys[] = {
        {SDLK_w, "w", Key::other, {Action::jump}},
        {SDLK_a, "a", Key::other, {Action::walk_left}},
        {SDLK_s, "s", Key::other, {}},
        {SDLK_d, "d", Key::other, {Action::walk_right}},
        {SDLK_SPACE, " ", Key::other, {Action::jump}},
        {SDLK_3, "3", Key::other, {Action::slot_3}},
        {SDLK_e, "e", Key::e, {Action::crafting}},
        {SDLK_UP, "", Key::up, {Action::jump}},
        {SDLK_ESCAPE, "", Key::escape, {Action::menu}},
        {SDLK_DOWN, "", Key::down, {}},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetKeyName(k.key));
        key(k.key);
        if (*k.text) text(k.text);
        key_up(k.key);
        const auto events = input.poll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].key, k.as);
        EXPECT_EQ(events[0].text, k.text);
        EXPECT_EQ(events[0].actions, k.actions);
        // Let go in the same poll: nothing is held, the press alone tells it.
        const HeldInput held = input.held();
        EXPECT_FALSE(held.left || held.right || held.up);
    }
}

TEST_F(SdlWindowKeys, TheBindingsSetAreThoseOfTheNextPoll) {
    SdlInput input = open(800, 600);
    input.set_bindings(KeyBindings::from_settings(
        {{"jump", {"K"}}, {"crafting", {"K", "C"}}, {"walk_left", {"Left Shift"}}}, "settings"));
    key(SDLK_k);
    text("k");
    key(SDLK_w);
    text("w");
    key(SDLK_e);
    text("e");
    key(SDLK_LSHIFT);
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].actions, (ActionSet{Action::jump, Action::crafting}));
    EXPECT_EQ(events[0].text, "k");
    EXPECT_EQ(events[1].actions, ActionSet{});  // W jumps no more
    EXPECT_EQ(events[2].key, Key::e);
    EXPECT_EQ(events[2].actions, ActionSet{});  // nor does E open crafting
    EXPECT_EQ(events[3].actions, ActionSet{Action::walk_left});
}

// Return bound to jump jumps, and Alt+Return is still the window's fullscreen toggle alone.
TEST_F(SdlWindowKeys, AltReturnStaysTheWindowsWhateverReturnIsBoundTo) {
    SdlInput input = open(800, 600);
    input.set_bindings(KeyBindings::from_settings({{"jump", {"Return"}}}, "settings"));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&e);
    key(SDLK_RETURN);
    const auto events = input.poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, Key::enter);
    EXPECT_EQ(events[0].actions, ActionSet{Action::jump});
    EXPECT_TRUE(input.take_fullscreen_toggle());
}
