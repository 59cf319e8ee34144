// SPDX-License-Identifier: GPL-3.0-or-later
// What mining and placing show on SDL's offscreen canvas in the frame they happen: the hole, the
// placed block, the placeholder of an unknown item (the rules: mining_test.cpp).
#include <gtest/gtest.h>

#include "core/tile_catalogue.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

TEST(MiningDrawing, EachHoleShowsTheSkyInTheFrameItWasMade) {
    Session s;
    enter_standing(s, R"({"stone_picaxe": 1})", world_with_every_tile());
    s.frame({press_slot(0)});
    for (std::string_view tile : tiles_of(WorldKind::classic)) {
        const auto [x, y] = every_tile_cell(tile);
        s.frame({press_cell(x, y)});
        s.frames(tile_mining(tile)->frames);  // after the frame of the press
        ASSERT_EQ(s.game->tilemap.map.name(x, y), "air") << tile;
        const Point p = cell_point(x, y);
        EXPECT_EQ(pixel(*s.canvas, p.x, p.y), sky) << tile;
    }
}

TEST(MiningDrawing, APlacedBlockAndAnUnknownItemShowTheirPictures) {
    Session s;
    enter_standing(s, R"({"stone": 2, "dirt": 5, "mystery": 1})");
    s.frame({press_slot(1)});
    s.frame({press_cell(6, 9)});
    ASSERT_EQ(s.game->tilemap.map.name(6, 9), "dirt");
    const Image dirt = assets().images.tile_images.find("dirt")->scaled(32, 32);
    const Point p = cell_point(6, 9);
    EXPECT_EQ(image_mismatches(*s.canvas, dirt, p.x - 16, p.y - 16, {0, 0, 32, 32}), 0);
    // The unknown item, in the third slot, as the placeholder picture.
    EXPECT_EQ(
        image_mismatches(*s.canvas, make_placeholder(64, 64), 20 + 70 * 2, 510, {3, 3, 58, 17}), 0);
}
