// SPDX-License-Identifier: GPL-3.0-or-later
// The tile map's visible window: the block from the cell at the screen's top-left corner to the
// screen's right and bottom edges (inclusive), holding copies of the cells, the same for every
// point of the frame as the block from the grid's top-left corner it once was, and what it hands
// a canvas (the pixels: tilemap_drawing_test.cpp).
#include "core/tilemap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>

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
        int width, height;         // the window's end column and row
        int first_col, first_row;  // its first, the screen's top-left cell
    } cases[] = {
        {0, 0, 26, 19, 0, 0},           // 25 * 32 = 800 is included; 19 * 32 = 608 is beyond 600
        {100, 0, 29, 19, 3, 0},         // 28 * 32 = 896 <= 900, 29 * 32 = 928 > 900
        {-800, -600, 1, 1, 0, 0},       // only cell (0, 0), whose edges lie exactly on the screen's
        {-801, 0, 0, 0, 0, 0},          // nothing passes the column test
        {0, -601, 0, 0, 0, 0},          // nothing passes the row test
        {-272, -76, 17, 17, 0, 0},      // the camera of a player standing at (128, 224)
        {31, 63, 26, 21, 0, 1},         // a cell partly on the screen is in it
        {32, 64, 27, 21, 1, 2},         // one whose right edge is the screen's left is not
        {4000, 300, 151, 29, 125, 9},   // far from the corner: as many cells as near it
        {20'000, 0, 500, 19, 500, 0},   // far right: the grid ends left of the screen
        {0, 2'000'000, 26, 30, 0, 30},  // far below: nothing of it is left on the screen
    };
    for (const auto& c : cases) {
        TileMap m = make_map();
        m.update_see_tiles({800, 600}, c.cx, c.cy);
        EXPECT_EQ(m.width, c.width) << c.cx << "," << c.cy;
        EXPECT_EQ(m.height, c.height) << c.cx << "," << c.cy;
        const bool cells = c.width > c.first_col && c.height > c.first_row;
        EXPECT_EQ(m.see_tiles.empty(), !cells) << c.cx << "," << c.cy;
        if (cells) {
            EXPECT_EQ(m.see_tiles.first_col(), c.first_col) << c.cx << "," << c.cy;
            EXPECT_EQ(m.see_tiles.first_row(), c.first_row) << c.cx << "," << c.cy;
            EXPECT_EQ(m.see_tiles.end_col(), c.width);
            EXPECT_EQ(m.see_tiles.end_row(), c.height);
        }
    }
}

TEST(TileMap, WindowCellsAreMapCellsAndCopies) {
    TileMap m = make_map();
    m.update_see_tiles({800, 600}, 0, 0);
    const auto seen = [&m](int x, int y) { return m.map.name_of(m.see_tiles.id(x, y)); };
    ASSERT_EQ(seen(3, 10), "grass");
    m.place_block(3, 10, "air");
    m.place_block(4, 9, "made_up_tile");
    EXPECT_EQ(m.map.name(3, 10), "air");
    EXPECT_EQ(seen(3, 10), "grass") << "the window shows the change only after an update";
    m.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(seen(3, 10), "air");
    EXPECT_EQ(seen(4, 9), "made_up_tile");
    EXPECT_EQ(m.seen(4, 9), m.see_tiles.id(4, 9));
}

// A press finds nothing before the first update, nor after the map is reset for another world,
// nor past the block from the map's corner to the window's end; a cell of that block left of
// the window is the map's.
TEST(TileMap, WhatAPressFinds) {
    TileMap m = make_map();
    EXPECT_FALSE(m.seen(3, 10)) << "before the first update";
    m.update_see_tiles({800, 600}, 3200, 0);
    ASSERT_EQ(m.see_tiles.first_col(), 100);
    EXPECT_EQ(m.seen(3, 10), m.map.id(3, 10)) << "left of the window, in the block";
    EXPECT_EQ(m.seen(125, 10), m.map.id(125, 10)) << "the column just past the right edge";
    EXPECT_FALSE(m.seen(126, 10));
    EXPECT_FALSE(m.seen(-1, 10));
    EXPECT_FALSE(m.seen(3, 19)) << "below the bottom edge's row";
    m.reset(m.map, 32, SolidTiles(solid_tiles));
    EXPECT_FALSE(m.seen(3, 10)) << "after a reset";
}

// The recorded calls of one draw of the map on a fresh recording canvas.
std::vector<DrawCall> drawn(const TileMap& m, int cx = 0, int cy = 0) {
    auto c = make_canvas();
    m.draw(*c, cx, cy);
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

// What the world screen reads of the window for a camera (a press or the pointer on any point of
// the frame, the drawing) is what the block from the grid's corner gave, and the window holds no
// more cells far from the corner than near it.
TEST(TileMap, TheWindowNearTheCameraHoldsWhatTheFrameCanReach) {
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* names[] = {"air", "grass", "stone", "red_flower", "mystery"};
    TileGrid g(300, 120, tile::air);
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.cols(); ++x) g.set(x, y, names[pick(0, 4)]);
    TileMap m = make_map(g);
    for (int trial = 0; trial < 400; ++trial) {
        const int cx = pick(-900, g.cols() * 32 + 100), cy = pick(-700, g.rows() * 32 + 100);
        m.update_see_tiles({800, 600}, cx, cy);
        ASSERT_LE(m.see_tiles.cols(), 26);
        ASSERT_LE(m.see_tiles.rows(), 20);
        TileWindow from_corner;
        from_corner.copy_from(m.map, 0, 0, m.width, m.height);
        // Every point of the frame is in the window when the old block held it; a point over
        // the bars round the frame (a key pressed with the pointer there) finds what the old
        // block held through seen().
        for (int py = -900; py < 1000; py += 7)
            for (int px = -1200; px < 1300; px += 7) {
                const int x = static_cast<int>(floor_div(px + cx, 32));
                const int y = static_cast<int>(floor_div(py + cy, 32));
                const bool on_frame = px >= 0 && py >= 0 && px < 800 && py < 600;
                if (on_frame) {
                    ASSERT_EQ(m.see_tiles.has_cell(x, y), from_corner.has_cell(x, y))
                        << "camera " << cx << ", " << cy << " point " << px << ", " << py;
                    if (from_corner.has_cell(x, y)) {
                        ASSERT_EQ(m.see_tiles.id(x, y), from_corner.id(x, y));
                    }
                }
                const std::optional<TileId> seen = m.seen(x, y);
                ASSERT_EQ(seen.has_value(), from_corner.has_cell(x, y))
                    << "camera " << cx << ", " << cy << " point " << px << ", " << py;
                if (seen) {
                    ASSERT_EQ(*seen, from_corner.id(x, y));
                }
            }
        // The same pictures in the same places, in the same order.
        const std::vector<DrawCall> near_calls = drawn(m, cx, cy);
        const TileWindow near = std::exchange(m.see_tiles, from_corner);
        ASSERT_EQ(near_calls, drawn(m, cx, cy)) << "camera " << cx << ", " << cy;
        m.see_tiles = near;
    }
}

// A block copied out of a grid is cut to the grid, holds nothing when it has no column or no row,
// reads each cell by the grid's coordinates, and is made again in the same storage whatever it
// held before.
TEST(TileWindow, ABlockCutToTheGridAndReadByItsCoordinates) {
    TileGrid g(7, 5, tile::air);
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.cols(); ++x) g.set_id(x, y, static_cast<TileId>(1 + (x + 7 * y) % 9));
    struct Case {
        int x0, y0, x1, y1;
        int first_col, first_row, end_col, end_row;
    } cases[] = {
        {0, 0, 7, 5, 0, 0, 7, 5},    // the whole grid
        {2, 1, 5, 4, 2, 1, 5, 4},    // inside it
        {-3, -2, 3, 2, 0, 0, 3, 2},  // from beyond its top-left corner
        {4, 3, 90, 80, 4, 3, 7, 5},  // out past its bottom-right corner
        {3, 1, 3, 4, 3, 1, 3, 1},    // no column
        {5, 2, 2, 4, 5, 2, 5, 2},    // the end before the start
        {9, 7, 12, 9, 7, 5, 7, 5},   // wholly beyond the grid
    };
    TileWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        w.copy_from(g, c.x0, c.y0, c.x1, c.y1);
        const bool cells = c.end_col > c.first_col && c.end_row > c.first_row;
        ASSERT_EQ(w.empty(), !cells);
        if (cells) {
            EXPECT_EQ(w.first_col(), c.first_col);
            EXPECT_EQ(w.first_row(), c.first_row);
            EXPECT_EQ(w.end_col(), c.end_col);
            EXPECT_EQ(w.end_row(), c.end_row);
        }
        for (int y = -1; y <= g.rows(); ++y)
            for (int x = -1; x <= g.cols(); ++x) {
                const bool held =
                    cells && x >= c.first_col && x < c.end_col && y >= c.first_row && y < c.end_row;
                ASSERT_EQ(w.has_cell(x, y), held) << x << "," << y;
                if (held) {
                    ASSERT_EQ(w.id(x, y), g.id(x, y)) << x << "," << y;
                }
            }
    }
}
