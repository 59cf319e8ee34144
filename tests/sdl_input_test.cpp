// The platform layer's reading of SDL's queue: a key press carries the text it typed, and SDL's
// key repeats are dropped together with the text events they bring.
#include "platform/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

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
