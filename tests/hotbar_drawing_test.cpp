// SPDX-License-Identifier: GPL-3.0-or-later
// How the inventory bar is drawn: the bar, the pictures, the counts, the outlines and the Left
// Ctrl tooltip, read back from SDL's offscreen canvas.
#include <gtest/gtest.h>

#include "core/hotbar.h"
#include "sdl_support.h"

using namespace qt_test;

namespace {
constexpr Rgb grey{150, 150, 150};
constexpr Rgb white{255, 255, 255};
const Rgb bar_over_sky = blend({150, 100, 40}, 200, sky);
const Rgb tooltip_over_sky = blend({150, 100, 40}, 210, sky);

Hotbar make_bar(ItemCounts items) {
    return Hotbar(std::move(items), {800, 600}, assets().images.item_images);
}

bool is_white(const Rgb& p) {
    return near(p, white, 8);
}
bool is_dark(const Rgb& p) {
    return p.r + p.g + p.b < 120;
}
}  // namespace

class HotbarDrawing : public ::testing::Test {
  protected:
    void draw(const Hotbar& bar, const HeldInput& held = {}) {
        canvas->fill({90, 150, 250});
        bar.draw(*canvas, assets().font, assets().small_font, held);
    }
    static Rect slot(int i) { return {20 + 70 * i, 510, 64, 64}; }
    const Image& picture(const char* name) const { return *assets().images.item_images.find(name); }

    std::unique_ptr<SdlCanvas> canvas = offscreen();
};

TEST_F(HotbarDrawing, AnEmptyInventoryDrawsTheBareBlendedBar) {
    const Hotbar bar = make_bar({});
    draw(bar);
    for (auto [x, y] : {std::pair{0, 500}, {799, 599}, {20, 510}, {400, 550}, {799, 500}, {0, 599}})
        EXPECT_TRUE(near(pixel(*canvas, x, y), bar_over_sky, 1))
            << x << "," << y << " " << pixel(*canvas, x, y) << " expected " << bar_over_sky;
    EXPECT_EQ(count_pixels(*canvas, {0, 500, 800, 100},
                           [](const Rgb& p) { return !near(p, bar_over_sky, 1); }),
              0);
    EXPECT_EQ(pixel(*canvas, 0, 499), sky);
    EXPECT_EQ(pixel(*canvas, 799, 499), sky);
}

TEST_F(HotbarDrawing, SlotsShowPicturesInsideGreyOutlinesAndTheSelectionInWhite) {
    Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}, {"stone", 12}});
    bar.handle_event(press_slot(1));
    draw(bar);
    const char* names[] = {"dirt", "stone_picaxe", "stone"};
    for (int i = 0; i < 3; ++i) {
        const Rect s = slot(i);
        const Rgb ring = i == 1 ? white : grey;
        // The outline is 3 pixels wide and lies inside the slot square, on all four sides.
        for (int d = 0; d < 3; ++d) {
            for (int t : {d, 31, 63 - d}) {
                EXPECT_EQ(pixel(*canvas, s.x + d, s.y + t), ring)
                    << "slot " << i << " left " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + 63 - d, s.y + t), ring)
                    << "slot " << i << " right " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + t, s.y + d), ring)
                    << "slot " << i << " top " << d << "," << t;
                EXPECT_EQ(pixel(*canvas, s.x + t, s.y + 63 - d), ring)
                    << "slot " << i << " bottom " << d << "," << t;
            }
        }
        // Just outside the square is bar.
        for (auto [x, y] : {std::pair{s.x - 1, s.y + 30},
                            {s.x + 64, s.y + 30},
                            {s.x + 30, s.y - 1},
                            {s.x + 30, s.y + 64}})
            EXPECT_TRUE(near(pixel(*canvas, x, y), bar_over_sky, 1))
                << "slot " << i << " at " << x << "," << y;
        // Inside the outline, above the count, the picture shows as drawn at the slot's corner.
        int compared = 0;
        EXPECT_EQ(image_mismatches(*canvas, picture(names[i]), s.x, s.y, {3, 3, 58, 17}, &compared),
                  0)
            << names[i];
        EXPECT_GT(compared, 0) << names[i];
    }
    // Nothing is drawn where a fourth slot would be.
    EXPECT_TRUE(near(pixel(*canvas, slot(3).x, slot(3).y), bar_over_sky, 1));
}

TEST_F(HotbarDrawing, CountsAreWhiteTextFromTheSlotsLeftEdgeTwentyPixelsDown) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone", 47}});
    draw(bar);
    for (int i = 0; i < 2; ++i) {
        const Rect s = slot(i);
        const Image& img = picture(i == 0 ? "dirt" : "stone");
        // White pixels the picture does not have, inside the outline.
        auto added_white = [&](const Rect& area) {
            int n = 0;
            for (int y = area.y; y < area.bottom(); ++y)
                for (int x = area.x; x < area.right(); ++x)
                    if (is_white(pixel(*canvas, x, y)) &&
                        !is_white(rgb(img.pixel(x - s.x, y - s.y))))
                        ++n;
            return n;
        };
        EXPECT_GT(added_white({s.x + 3, s.y + 20, 40, 41}), 20) << "slot " << i;
        EXPECT_EQ(added_white({s.x + 3, s.y + 3, 58, 17}), 0)
            << "slot " << i << ": text above y + 20";
        EXPECT_EQ(added_white({s.x + 45, s.y + 3, 16, 58}), 0)
            << "slot " << i << ": text too far right";
    }
}

TEST_F(HotbarDrawing, LeftCtrlOverASlotShowsItsTooltipAboveIt) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}});
    HeldInput held;
    held.left_ctrl = true;
    held.mouse_x = slot(1).x + 10;
    held.mouse_y = slot(1).y + 50;
    draw(bar, held);
    const Rect tip{slot(1).x, slot(1).y - 48, 64, 48};
    // The layer's corners (text lies well inside it); its lowest 10 rows lie over the bar.
    const Rgb tooltip_over_bar = blend({150, 100, 40}, 210, bar_over_sky);
    for (auto [x, y, under] : {std::tuple{tip.x, tip.y, tooltip_over_sky},
                               {tip.right() - 1, tip.y, tooltip_over_sky},
                               {tip.right() - 1, 499, tooltip_over_sky},
                               {tip.right() - 1, 500, tooltip_over_bar},
                               {tip.right() - 1, tip.bottom() - 1, tooltip_over_bar}})
        EXPECT_TRUE(near(pixel(*canvas, x, y), under, 2))
            << x << "," << y << " " << pixel(*canvas, x, y) << " expected " << under;
    EXPECT_EQ(pixel(*canvas, tip.right() - 1, tip.bottom()),
              grey);  // the slot's outline, below the layer
    // Only sky around it.
    for (auto [x, y] :
         {std::pair{tip.x - 1, tip.y}, {tip.right(), tip.y + 10}, {tip.x + 10, tip.y - 1}})
        EXPECT_EQ(pixel(*canvas, x, y), sky) << x << "," << y;
    // Black text: the type on the upper line, the power on the lower one.
    EXPECT_GT(count_pixels(*canvas, {tip.x + 3, tip.y + 3, 61, 22}, is_dark), 10);
    EXPECT_GT(count_pixels(*canvas, {tip.x + 3, tip.y + 28, 30, 20}, is_dark), 5);
    EXPECT_GT(count_pixels(*canvas, tip, [](const Rgb& p) { return p.r + p.g + p.b < 30; }), 0)
        << "no black";
    // No tooltip over the other slot.
    EXPECT_EQ(count_pixels(*canvas, {slot(0).x, slot(0).y - 48, 64, 38},
                           [](const Rgb& p) { return p != sky; }),
              0);
    EXPECT_TRUE(near(pixel(*canvas, slot(0).x + 30, 505), bar_over_sky, 1));
}

TEST_F(HotbarDrawing, NoTooltipWithoutLeftCtrlOrAwayFromTheSlots) {
    const Hotbar bar = make_bar({{"dirt", 3}, {"stone_picaxe", 1}});
    HeldInput over_slot;
    over_slot.mouse_x = slot(1).x + 10;
    over_slot.mouse_y = slot(1).y + 10;
    HeldInput ctrl_between = over_slot;
    ctrl_between.left_ctrl = true;
    ctrl_between.mouse_x = slot(1).x - 3;
    HeldInput ctrl_above = over_slot;
    ctrl_above.left_ctrl = true;
    ctrl_above.mouse_y = slot(1).y - 20;  // over where the tooltip would be
    for (const HeldInput& held : {over_slot, ctrl_between, ctrl_above}) {
        draw(bar, held);
        EXPECT_EQ(count_pixels(*canvas, {0, 0, 800, 500}, [](const Rgb& p) { return p != sky; }), 0)
            << held.left_ctrl << " " << held.mouse_x << "," << held.mouse_y;
    }
}

TEST_F(HotbarDrawing, AnItemNoCatalogueHoldsGetsAPlaceholderAndAToolTipOfNone) {
    Hotbar bar = make_bar({{"mystery", 2}, {"dirt", 1}});
    bar.handle_event(press_slot(0));
    bar.update_item_type();
    bar.update_mine_power();
    EXPECT_FALSE(bar.selected_item_type);
    EXPECT_EQ(bar.mine_power, 0);
    HeldInput held;
    held.left_ctrl = true;
    held.mouse_x = slot(0).x + 5;
    held.mouse_y = slot(0).y + 5;
    draw(bar, held);
    const Image placeholder = make_placeholder(64, 64);
    EXPECT_EQ(image_mismatches(*canvas, placeholder, slot(0).x, slot(0).y, {3, 3, 58, 17}), 0);
    EXPECT_EQ(pixel(*canvas, slot(0).x, slot(0).y), white);  // selected
    EXPECT_EQ(image_mismatches(*canvas, picture("dirt"), slot(1).x, slot(1).y, {3, 3, 58, 17}), 0);
    EXPECT_GT(count_pixels(*canvas, {slot(0).x + 3, slot(0).y - 45, 61, 22}, is_dark), 10);
}
