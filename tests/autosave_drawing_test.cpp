// SPDX-License-Identifier: GPL-3.0-or-later
// A failed autosave's notice as drawn: a band at the top of the world screen with the cause in
// white, no other pixel changed (the bar stays clear), and the screen exactly as before once a
// save works.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sdl_support.h"
#include "shell/game.h"
#include "stderr_of.h"

using namespace qt_test;

namespace {
// How many pixels differ between two frames outside `band`.
int differ_outside(const std::vector<Rgb>& a, const std::vector<Rgb>& b, const Rect& band) {
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x);
            if (a[i] != b[i] && !band.contains(x, y)) ++n;
        }
    return n;
}
}  // namespace

TEST(AutosaveDrawing, TheNoticeIsABandAtTheTopUntilASaveWorks) {
    FaultyFiles files;
    Session s(files);
    s.game->settings.autosave_minutes = 1000000 / 3600.0;
    enter_standing(s, "{}");
    s.frame({press_cell(7, 10)});
    s.frames(41);
    ASSERT_EQ(s.game->world.tilemap.map.name(7, 10), "air");
    const auto clean = all_pixels(*s.canvas);

    files.fail(FaultyFiles::Step::sync);
    stderr_of([&] {
        s.frame({Event::focus_lost()});
        s.game->finish_autosave();
    });
    ASSERT_NE(s.game->world.autosave_notice, "");
    s.frame();
    const Rect band = Game::autosave_notice_rect;
    const auto failed = all_pixels(*s.canvas);
    EXPECT_EQ(differ_outside(clean, failed, band), 0);
    const int red = count_pixels(*s.canvas, band, [](const Rgb& c) {
        return c == Rgb{120, 30, 30};
    });
    const int white = count_pixels(*s.canvas, band, [](const Rgb& c) {
        return c == Rgb{255, 255, 255};
    });
    EXPECT_GT(red, band.w * band.h / 2);
    EXPECT_GT(white, 200) << "no words in the band";
    // The words stay within the band, clear of the bar at the bottom.
    const Rect below{0, band.h, 800, 600 - band.h};
    EXPECT_EQ(count_pixels(*s.canvas, below,
                           [](const Rgb& c) {
                               return c == Rgb{120, 30, 30};
                           }),
              0);

    files.heal();
    s.frame({Event::focus_lost()});
    s.game->finish_autosave();
    EXPECT_EQ(s.game->world.autosave_notice, "");
    s.frame();
    EXPECT_EQ(all_pixels(*s.canvas), clean);
}
