// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen as drawn, read back from SDL's offscreen canvas: the panel, the button, the
// world names, the typing view, and the last frame of the start screen before a new world.
#include <gtest/gtest.h>

#include "core/start_menu.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
constexpr Rgb button{100, 100, 100};

bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 150;
}

Event key(const char* text) {
    return Event::key_down(Key::other, text);
}
const Event press_button = Event::mouse_down(110, 70);
}  // namespace

TEST(StartMenuDrawing, WithNoWorldsOnlyThePanelAndTheButtonShow) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    StartMenu menu({}, store);
    auto c = offscreen();
    c->fill({90, 150, 250});
    menu.update(*c, {800, 600}, assets().font, {});
    EXPECT_EQ(pixel(*c, 50, 50), panel);
    EXPECT_EQ(pixel(*c, 749, 549), panel);
    EXPECT_EQ(pixel(*c, 49, 50), sky);
    EXPECT_EQ(pixel(*c, 750, 549), sky);
    EXPECT_EQ(pixel(*c, 50, 550), sky);
    EXPECT_EQ(pixel(*c, 249, 89), button);  // the button's corner, clear of its text
    EXPECT_EQ(pixel(*c, 250, 89), panel);
    // "make world" in black from the button's top-left; the text may run past the button.
    EXPECT_GT(count_pixels(*c, {100, 60, 150, 30}, is_dark), 50);
    const Rect text_area{100, 60, 250, 50};
    int stray = 0;
    for (int y = 50; y < 550; ++y)
        for (int x = 50; x < 750; ++x)
            if (!text_area.contains(x, y) && pixel(*c, x, y) != panel) ++stray;
    EXPECT_EQ(stray, 0);
}

TEST(StartMenuDrawing, WorldNamesAreBlackLinesAndTheTypingViewShowsTheName) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    StartMenu menu({"forest", "cave"}, store);
    auto c = offscreen();
    c->fill({90, 150, 250});
    menu.update(*c, {800, 600}, assets().font, {});
    EXPECT_GT(count_pixels(*c, {50, 100, 150, 40}, is_dark), 50);  // "forest"
    EXPECT_GT(count_pixels(*c, {50, 170, 150, 40}, is_dark), 50);  // "cave"
    EXPECT_EQ(count_pixels(*c, {50, 240, 700, 300}, is_dark), 0);  // no third line

    menu.handle_event(press_button);
    menu.handle_event(key("xyz"));
    c->fill({90, 150, 250});
    menu.update(*c, {800, 600}, assets().font, {});
    EXPECT_EQ(pixel(*c, 249, 89), panel) << "the button is not drawn while typing";
    EXPECT_EQ(count_pixels(*c, {50, 50, 700, 50}, is_dark), 0);
    // "world name: xyz" from (100, 100), and the world list is gone.
    EXPECT_GT(count_pixels(*c, {100, 100, 300, 40}, is_dark), 100);
    EXPECT_EQ(count_pixels(*c, {50, 140, 700, 400}, is_dark), 0);
    EXPECT_EQ(count_pixels(*c, {50, 100, 50, 40}, is_dark), 0);
}

TEST(StartScreenDrawing, TheFrameThatMakesAWorldStillShowsThePanel) {
    Session s;
    s.frame({press_button});
    s.frame({key("n"), key("e"), key("w")});
    s.frame({Event::key_down(Key::enter)});
    ASSERT_EQ(s.game->world.name, "new");
    EXPECT_EQ(pixel(*s.canvas, 60, 60), panel);
    s.frame();
    EXPECT_EQ(pixel(*s.canvas, 60, 60), sky);
}
