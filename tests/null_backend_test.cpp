// SPDX-License-Identifier: GPL-3.0-or-later
// The null back end tells the truth: a whole game drawn on the recording canvas records the calls
// that, made on SDL's offscreen canvas, draw every pixel the game draws there itself, on every
// screen (the start screen with its list and typing view, the world with the bar, a tooltip and a
// mirrored player, the crafting screen).
#include <gtest/gtest.h>

#include "gfx/text_render.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
void store_worlds(const TempDir& d) {
    d.write("worlds/forest.json", tiny_grid_text);
    d.write("worlds/cave.json", tiny_grid_text);
}

// How many pixels differ between two canvases.
int differing_pixels(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) ++n;
    return n;
}
}  // namespace

TEST(NullBackend, TheRecordedCallsDrawWhatTheGameDrawsOnSdlsCanvas) {
    Session drawn(store_worlds);
    Session recorded(store_worlds);
    // Measured as SDL's canvas measures, so that the game takes the same decisions on both.
    recorded.canvas = std::make_unique<RecordingCanvas>(
        Size{800, 600}, [](const Font& f, std::string_view w) { return text_width(f, w); });

    HeldInput ctrl_over_slot;
    ctrl_over_slot.left_ctrl = true;
    ctrl_over_slot.mouse_x = 20 + 10;
    ctrl_over_slot.mouse_y = 520;
    HeldInput walking_right;
    walking_right.right = true;
    struct Step {
        const char* what;
        std::vector<Event> events;
        HeldInput held;
    };
    const Step steps[] = {
        {"the start screen with two worlds", {}, {}},
        {"the typing view", {Event::mouse_down(110, 70), Event::key_down(Key::other, "new")}, {}},
        {"the world, entered", {Event::key_down(Key::enter)}, {}},
        {"the world", {}, {}},
        {"the player walking right", {}, walking_right},
        {"a tooltip", {}, ctrl_over_slot},
        {"the crafting screen", {Event::key_down(Key::e, "e")}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        drawn.frame(step.events, step.held);
        recorded.frame(step.events, step.held);
        ASSERT_EQ(drawn.game->world.name, recorded.game->world.name);
        ASSERT_FALSE(recorded.recording().calls().empty());
        auto replayed = offscreen();
        replay(recorded.recording().calls(), *replayed);
        EXPECT_EQ(differing_pixels(*drawn.canvas, *replayed), 0);
    }
}
