// SPDX-License-Identifier: GPL-3.0-or-later
// The tile map's visible window: the block anchored at the grid's top-left with inclusive
// right and bottom edges, holding copies of the cells, and what it hands a canvas (the pixels:
// tilemap_drawing_test.cpp).
#include "core/tilemap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

using namespace qt_test;

namespace {
TileMap make_map(TileGrid g = flat_world()) {
    return TileMap(std::move(g), 32, SolidTiles(solid_tiles), assets().images.tile_images);
}
}  // namespace

TEST(TileMap, ConstructionTakesTheGridsShape) {
    const TileMap m = make_map();
    EXPECT_EQ(m.height, 30);
    EXPECT_EQ(m.width, 500);
    EXPECT_TRUE(m.see_tiles.empty());
}

TEST(TileMap, WindowForCameras) {
    struct Case {
        int cx, cy;
        int width, height;
    } cases[] = {
        {0, 0, 26, 19},          // 25 * 32 = 800 is included; 19 * 32 = 608 is beyond 600
        {100, 0, 29, 19},        // 28 * 32 = 896 <= 900, 29 * 32 = 928 > 900
        {-800, -600, 1, 1},      // only cell (0, 0), whose edges lie exactly on the screen's
        {-801, 0, 0, 0},         // nothing passes the column test
        {0, -601, 0, 0},         // nothing passes the row test
        {-272, -76, 17, 17},     // the camera of a player standing at (128, 224)
        {20'000, 0, 500, 19},    // far right: every column of the grid
        {0, 2'000'000, 26, 30},  // far below: rows above the screen stay in the window
    };
    for (const auto& c : cases) {
        TileMap m = make_map();
        m.update_see_tiles({800, 600}, c.cx, c.cy);
        EXPECT_EQ(m.width, c.width) << c.cx << "," << c.cy;
        EXPECT_EQ(m.height, c.height) << c.cx << "," << c.cy;
        EXPECT_EQ(m.see_tiles.rows(), c.height);
        if (c.height > 0) {
            EXPECT_EQ(m.see_tiles.cols(), c.width);
        }
    }
}

TEST(TileMap, WindowCellsAreMapCellsAndCopies) {
    TileMap m = make_map();
    m.update_see_tiles({800, 600}, 0, 0);
    ASSERT_EQ(m.see_tiles.name(3, 10), "grass");
    m.place_block(3, 10, "air");
    m.place_block(4, 9, "made_up_tile");
    EXPECT_EQ(m.map.name(3, 10), "air");
    EXPECT_EQ(m.see_tiles.name(3, 10), "grass")
        << "the window shows the change only after an update";
    m.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(m.see_tiles.name(3, 10), "air");
    EXPECT_EQ(m.see_tiles.name(4, 9), "made_up_tile");
}

// The recorded calls of one draw of the map on a fresh recording canvas.
std::vector<DrawCall> drawn(const TileMap& m) {
    auto c = make_canvas();
    m.draw(*c, 0, 0);
    return static_cast<const RecordingCanvas&>(*c).calls();
}

TEST(TileMap, DrawsTheWindowsCellsAndNothingBeforeItsFirstUpdate) {
    TileMap m = make_map();
    EXPECT_TRUE(drawn(m).empty()) << "drawn before the window was filled";
    m.update_see_tiles({800, 600}, 0, 0);
    m.place_block(0, 10, "air");
    // Until the next update the window still holds the grass at (0, 10): its picture at
    // (0, 320).
    auto grass_at_0_320 = [](const std::vector<DrawCall>& calls) {
        return std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) {
            return c.kind == DrawCall::Kind::image && c.rect == Rect{0, 320, 32, 32};
        });
    };
    EXPECT_EQ(grass_at_0_320(drawn(m)), 1);
    m.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(grass_at_0_320(drawn(m)), 0);
    // Every call is a 32 × 32 tile picture; air draws nothing.
    for (const DrawCall& c : drawn(m)) {
        EXPECT_EQ(c.kind, DrawCall::Kind::image) << describe(c);
        EXPECT_EQ(c.rect.w, 32);
        EXPECT_EQ(c.rect.y % 32, 0);
        EXPECT_GE(c.rect.y, 320) << "air drawn";
    }
}
