// SPDX-License-Identifier: GPL-3.0-or-later
// The world screen as drawn: the sky, tiles through the camera, the player at the window's
// centre (mirrored when facing right), and clipping at the window's edges.
#include <gtest/gtest.h>

#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
// Whether the canvas shows `img` with its top-left at (x, y), over the sky where it is clear.
void expect_image_at(const Canvas& c, const Image& img, int x, int y, bool mirrored = false) {
    int checked = 0;
    for (int iy = 0; iy < img.height(); ++iy)
        for (int ix = 0; ix < img.width(); ++ix) {
            const std::uint32_t p = img.pixel(mirrored ? img.width() - 1 - ix : ix, iy);
            if ((p >> 24) != 0xFF) continue;
            ASSERT_EQ(pixel(c, x + ix, y + iy), rgb(p)) << "image pixel " << ix << "," << iy;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}
}  // namespace

TEST(WorldDrawing, SkyTilesAndPlayerThroughTheCamera) {
    Session s;
    s.enter("w", flat_world());
    s.frames(60);  // land on the grass
    const Game& g = *s.game;
    ASSERT_EQ(g.world.player.rect.y, 224);
    ASSERT_EQ(g.world_screen.cam_x, 128 - 400);
    ASSERT_EQ(g.world_screen.cam_y, 224 - 300);

    const Canvas& c = *s.canvas;
    EXPECT_EQ(pixel(c, 5, 5), sky);
    // Left of the world's edge is sky, down to the bar.
    EXPECT_EQ(pixel(c, 271, 450), sky);
    // Grass cell (10, 10) at its camera position.
    const Image grass = assets().images.tile_images.find("grass")->scaled(32, 32);
    expect_image_at(c, grass, 10 * 32 - g.world_screen.cam_x, 10 * 32 - g.world_screen.cam_y);
    // The player, as loaded (facing left), at the window's centre.
    expect_image_at(c, *g.world.player.active_image, 400, 300);
}

TEST(WorldDrawing, PlayerFacingRightIsMirrored) {
    Session s;
    s.enter("w", flat_world());
    HeldInput right;
    right.right = true;
    s.frames(3, right);
    ASSERT_TRUE(s.game->world.player.flip_image);
    expect_image_at(*s.canvas, *s.game->world.player.active_image, 400, 300, true);
}

TEST(WorldDrawing, CellsOutsideTheWindowAreClipped) {
    auto c = offscreen();
    c->fill({90, 150, 250});
    TileMap map(flat_world(), 32, SolidTiles(solid_tiles), assets().images.tile_images);
    // A camera that puts the grass row's top edge 16 pixels above the window's bottom and its
    // column 0 half off the left.
    map.update_see_tiles({800, 600}, 16, 320 - 584);
    map.draw(*c, 16, 320 - 584);
    const Image grass = assets().images.tile_images.find("grass")->scaled(32, 32);
    for (int x : {0, 15, 16, 799})
        EXPECT_EQ(pixel(*c, x, 584), rgb(grass.pixel((x + 16) % 32, 0))) << x;
    EXPECT_EQ(pixel(*c, 400, 583), sky);
}
