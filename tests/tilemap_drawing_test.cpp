// SPDX-License-Identifier: GPL-3.0-or-later
// What the tile map draws, read back from SDL's offscreen canvas: the window's old tiles until
// its next update, the placeholder for unknown names, nothing before its first update.
#include <gtest/gtest.h>

#include "core/tilemap.h"
#include "sdl_support.h"

using namespace qt_test;

namespace {
TileMap make_map(TileGrid g = flat_world()) {
    return TileMap(std::move(g), 32, SolidTiles(solid_tiles), assets().images.tile_images);
}
}  // namespace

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
