// The tile map's visible window: the block anchored at the grid's top-left with inclusive
// right and bottom edges, holding copies of the cells.
#include "core/tilemap.h"

#include <gtest/gtest.h>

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

TEST(TileMap, DrawShowsTheOldTileUntilTheNextUpdate) {
    TileMap m = make_map();
    m.update_see_tiles({800, 600}, 0, 0);
    m.place_block(0, 10, "air");
    auto c = offscreen();
    c->fill({90, 150, 250});
    m.draw(*c, 0, 0);
    EXPECT_NE(pixel(*c, 5, 325), (Rgb{90, 150, 250}));
    c->fill({90, 150, 250});
    m.update_see_tiles({800, 600}, 0, 0);
    m.draw(*c, 0, 0);
    EXPECT_EQ(pixel(*c, 5, 325), (Rgb{90, 150, 250}));
}

TEST(TileMap, UnknownNamesDrawAPlaceholder) {
    TileGrid g(2, 1, tile::air);
    g.set(1, 0, "made_up_tile");
    TileMap m = make_map(std::move(g));
    m.update_see_tiles({800, 600}, 0, 0);
    auto c = offscreen();
    c->fill({90, 150, 250});
    m.draw(*c, 0, 0);
    EXPECT_EQ(pixel(*c, 32, 0), (Rgb{255, 0, 255}));
    EXPECT_EQ(pixel(*c, 40, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(*c, 5, 5), (Rgb{90, 150, 250}));
}

// Drawn before its window was ever filled, the map draws nothing: width and height still give
// the map's size then, but only cells the window holds are visited.
TEST(TileMap, ADrawBeforeTheFirstWindowUpdateDrawsNothing) {
    const TileMap m = make_map();
    ASSERT_TRUE(m.see_tiles.empty());
    auto c = offscreen();
    c->fill({90, 150, 250});
    m.draw(*c, 0, 0);
    EXPECT_EQ(count_pixels(*c, {0, 0, 800, 600},
                           [](const Rgb& p) {
                               return p == Rgb{90, 150, 250};
                           }),
              800 * 600);
}
