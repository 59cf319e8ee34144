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

TEST(CraftingScreen, AVariedWorldsLongerListScrollsWithABar) {
    Session s;
    s.enter("w", world_with_every_tile(WorldKind::varied), R"({"stone": 2, "ruby": 1})",
            R"({"kind": "varied"})");
    s.frame();
    s.frame({Event::key_down(Key::e, "e")});
    const CraftMenu& m = s.game->crafting.menu;
    ASSERT_EQ(m.crafts.size(), 8u);
    ASSERT_EQ(m.shown_rows(), 6u) << "six rows end above the refusal band";
    const auto& images = assets().images.item_images;
    constexpr Rgb bar{110, 80, 45}, thumb{255, 255, 255};
    // The bar spans the six rows, 20 in from the panel's right; its thumb, three quarters of
    // it, moves from its top to its bottom in two steps.
    struct Case {
        std::vector<Event> turn;
        std::size_t first;
        int thumb_y;
    };
    const Case cases[] = {
        {{}, 0, 60},
        {{Event::wheel_turn(-1)}, 1, 112},
        {{Event::wheel_turn(-3)}, 2, 164},  // no further than the last row
        {{Event::key_down(Key::up)}, 1, 112},
        {{Event::wheel_turn(2)}, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        s.frame(c.turn);
        ASSERT_EQ(m.first, c.first);
        const Canvas& cv = *s.canvas;
        for (std::size_t row = 0; row < 6; ++row) {
            const std::size_t i = c.first + row;
            EXPECT_EQ(image_mismatches(cv, *images.find(m.crafts[i].result), 60,
                                       60 + 70 * static_cast<int>(row), {0, 0, 64, 64}),
                      0)
                << "recipe " << i << " on row " << row;
        }
        // Below the sixth row, and above the band, the panel is bare: the rows past it are not
        // drawn there or over the band.
        EXPECT_EQ(count_pixels(cv, {50, 474, 700, 76}, [](const Rgb& p) { return p != panel; }), 0);
        EXPECT_EQ(count_pixels(cv, {722, 60, 8, 414}, [&](const Rgb& p) { return p != bar; }),
                  310 * 8)
            << "the bar shows wherever the thumb is not";
        EXPECT_EQ(
            count_pixels(cv, {722, c.thumb_y, 8, 310}, [&](const Rgb& p) { return p != thumb; }),
            0);
        // Between the rows' needs and the bar, bare panel.
        EXPECT_EQ(count_pixels(cv, {520, 60, 202, 414}, [](const Rgb& p) { return p != panel; }),
                  0);
    }
    // Scrolled to the end, a press on the last row's picture makes the last recipe.
    s.frame({Event::wheel_turn(-5)});
    ASSERT_EQ(m.crafts.back().result, "ruby_block");
    s.frame({Event::mouse_down(92, 60 + 70 * 5 + 32)});
    EXPECT_EQ(s.game->world.hotbar.items.get("ruby_block"), 2);
    // Closed and opened again, the list is at its top.
    s.frame({Event::key_down(Key::e, "e")});
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_EQ(m.first, 0u);
}

TEST(CraftingScreen, AClassicWorldsListNeitherScrollsNorHasABar) {
    Session s;
    enter_standing(s, R"({"dirt": 1})");
    s.frame({Event::key_down(Key::e, "e")});
    s.frame({Event::wheel_turn(-3), Event::key_down(Key::down)});
    EXPECT_EQ(s.game->crafting.menu.first, 0u);
    EXPECT_FALSE(s.game->crafting.menu.scroll_bar());
    EXPECT_EQ(count_pixels(*s.canvas, {700, 50, 50, 470}, [](const Rgb& p) { return p != panel; }),
              0);
}
