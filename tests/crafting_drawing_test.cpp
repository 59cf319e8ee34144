// SPDX-License-Identifier: GPL-3.0-or-later
// How the crafting screen is drawn, read back from SDL's offscreen canvas: the panel, the
// pictures and the needs, and the bar's outlines after the screen is closed.
#include <gtest/gtest.h>

#include "core/crafting.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
// A press on recipe i's result picture.
Event press_recipe(int i, int button = 1) {
    return Event::mouse_down(92, 92 + 70 * i, button);
}
}  // namespace

TEST(CraftingScreen, AnItemUsedUpByCraftingLeavesNoSlotOutlinedInWhite) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1})");
    s.frame({press_slot(0)});
    s.frame({Event::key_down(Key::e, "e")});
    s.frame({press_recipe(0)});
    s.frame({Event::key_down(Key::e, "e")});
    s.frame({press_cell(7, 9)});
    ASSERT_EQ(s.game->world.hotbar.selected_item, "raw_wood");
    EXPECT_EQ(pixel(*s.canvas, 20, 510), (Rgb{150, 150, 150}));
}

TEST(CraftingScreen, DrawsThePanelPicturesAndNeeds) {
    Session s;
    enter_standing(s, R"({"dirt": 1})");
    s.frame({Event::key_down(Key::e, "e")});
    s.frame();
    const Canvas& c = *s.canvas;
    // The panel (50, 50, 700, 500) on the sky; neither the world nor the bar is drawn.
    for (auto [x, y] : {std::pair{50, 50}, {749, 50}, {50, 549}, {749, 549}, {700, 500}})
        EXPECT_EQ(pixel(c, x, y), panel) << x << "," << y;
    for (auto [x, y] : {std::pair{49, 50}, {50, 49}, {750, 300}, {400, 550}, {10, 590}, {400, 590}})
        EXPECT_EQ(pixel(c, x, y), sky) << x << "," << y;

    const CraftMenu& m = s.game->crafting.menu;
    const auto& images = assets().images.item_images;
    for (int i = 0; i < 3; ++i) {
        const int row_y = 60 + 70 * i;
        int compared = 0;
        EXPECT_EQ(image_mismatches(c, *images.find(m.crafts[i].result), 60, row_y, {0, 0, 64, 64},
                                   &compared),
                  0)
            << "result " << i;
        EXPECT_GT(compared, 0);
        // Between the result and "needs: " lies bare panel.
        EXPECT_EQ(count_pixels(c, {124, row_y, 6, 64}, [](const Rgb& p) { return p != panel; }), 0)
            << i;
        // "needs: " in black from (130, row_y).
        EXPECT_GT(count_pixels(c, {130, row_y, 100, 40},
                               [](const Rgb& p) { return p.r + p.g + p.b < 60; }),
                  30)
            << "needs text " << i;
        int j = 0;
        for (const auto& [item, count] : m.crafts[i].needs) {
            const int x = 240 + 70 * j;
            // The count's text covers the picture's lower left from y + 20, so compare the rest.
            EXPECT_EQ(image_mismatches(c, *images.find(item), x, row_y, {0, 0, 64, 20}, &compared),
                      0)
                << "need " << i << "," << j;
            EXPECT_EQ(image_mismatches(c, *images.find(item), x, row_y, {32, 20, 32, 44}), 0)
                << i << "," << j;
            EXPECT_GT(compared, 0);
            ++j;
        }
        // Nothing after the last need.
        EXPECT_EQ(
            count_pixels(c, {240 + 70 * j, row_y, 64, 64}, [](const Rgb& p) { return p != panel; }),
            0)
            << i;
    }
    // Below the last recipe the panel is bare.
    EXPECT_EQ(count_pixels(c, {50, 264, 700, 286}, [](const Rgb& p) { return p != panel; }), 0);
}

TEST(CraftingScreen, NeedCountsAreBlackTextAtTheirPictures) {
    auto c = offscreen();
    c->fill({90, 150, 250});
    const CraftMenu m(assets().images.item_images);
    m.draw(*c, {800, 600}, assets().font);
    const auto& images = assets().images.item_images;
    // Dark pixels that the pictures do not have, in each count's place (x, 80 + 70 i).
    for (int i = 0; i < 3; ++i) {
        int j = 0;
        for (const auto& [item, count] : m.crafts[i].needs) {
            const Image& img = *images.find(item);
            const int x0 = 240 + 70 * j, y0 = 60 + 70 * i;
            int added = 0;
            for (int y = y0 + 20; y < y0 + 64; ++y)
                for (int x = x0; x < x0 + 30; ++x) {
                    const Rgb p = pixel(*c, x, y);
                    if (p.r + p.g + p.b < 60 && rgb(img.pixel(x - x0, y - y0)) != p) ++added;
                }
            EXPECT_GT(added, 10) << "count of need " << i << "," << j;
            ++j;
        }
    }
}
