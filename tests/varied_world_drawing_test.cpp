// SPDX-License-Identifier: GPL-3.0-or-later
// Varied worlds on SDL's offscreen canvas as the world screen draws them (the sky, the map, the
// player): at the start on the surface, and in a chamber of the caves nearest below it, at each
// size. Every tile shows its own picture, and the caves' air is rock, not sky. With
// QUARRYTALE_PICTURES naming a folder, each frame is also written there as a PNG file, to be looked
// at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/generate_varied.h"
#include "core/player.h"
#include "core/tilemap.h"
#include "sdl_support.h"

using namespace qt_test;

namespace {

// A chamber of the caves: the top-left cell of the block of open air 12 wide and 6 high under
// the ground nearest below (x, y), looked for in rings of growing distance.
std::optional<Cell> chamber_near(const TileGrid& g, int x0, int y0) {
    const auto open = [&](int x, int y) {
        for (int dy = 0; dy < 6; ++dy)
            for (int dx = 0; dx < 12; ++dx) {
                if (!g.has_cell(x + dx, y + dy) || g.id(x + dx, y + dy) != tile::air) return false;
                if (y + dy <= surface_row(g, x + dx)) return false;
            }
        return true;
    };
    for (int r = 0; r < g.cols(); ++r)
        for (int y = y0; y <= y0 + r; ++y)
            for (int x : {x0 - r, x0 + r})
                if (y == y0 + r || x == x0 - r || x == x0 + r)
                    if (open(x, y)) return Cell{x, y};
    return std::nullopt;
}

void write_png(const Canvas& c, const std::filesystem::path& path) {
    const std::vector<Rgb> px = all_pixels(c);
    std::vector<std::uint8_t> bytes;
    for (const Rgb& p : px)
        for (int channel : {p.r, p.g, p.b}) bytes.push_back(static_cast<std::uint8_t>(channel));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), 800, 600, 24, 800 * 3,
                                                        SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// The frame of the world screen with the player at (px, py) and the camera on it.
void draw_scene(Canvas& screen, TileMap& map, Player& player) {
    const int cx = player.rect.x - 400, cy = player.rect.y - 300;
    map.update_see_tiles({800, 600}, cx, cy);
    player.update_active_image();
    screen.fill({90, 150, 250});
    map.draw(screen, cx, cy);
    player.draw(screen, cx, cy);
}

// How many of the frame's tiles do not show their pictures (the player's cells aside).
int tiles_not_shown(const Canvas& c, const TileMap& map, const Player& player) {
    const int cx = player.rect.x - 400, cy = player.rect.y - 300;
    int wrong = 0;
    for (int y = std::max(0, cy / 32); y * 32 - cy < 600 && y < map.map.rows(); ++y)
        for (int x = std::max(0, cx / 32); x * 32 - cx < 800 && x < map.map.cols(); ++x) {
            const TileId id = map.map.id(x, y);
            const Rect cell{x * 32 - cx, y * 32 - cy, 32, 32};
            if (id == tile::air || cell.overlaps({400, 300, 48, 96})) continue;
            const Image* picture = assets().images.tile_images.find(map.map.name_of(id));
            if (!picture) return -1;
            // The cells cut by the frame's edges: only their inside part.
            const Rect inside{std::max(0, -cell.x), std::max(0, -cell.y),
                              std::min(32, 800 - cell.x) - std::max(0, -cell.x),
                              std::min(32, 600 - cell.y) - std::max(0, -cell.y)};
            wrong += image_mismatches(c, picture->scaled(32, 32), cell.x, cell.y, inside) > 0;
        }
    return wrong;
}

}  // namespace

TEST(VariedWorldDrawing, TheSurfaceAtTheStartAndACaveBelowItShowEveryTilesPicture) {
    const char* folder = std::getenv("QUARRYTALE_PICTURES");
    for (WorldSize size : world_sizes) {
        SCOPED_TRACE(size_name(size));
        const TileGrid grid = generate_varied(size, 1);
        const auto start = find_spawn(grid);
        ASSERT_TRUE(start);
        const auto chamber = chamber_near(grid, start->x, start->y + 3);
        ASSERT_TRUE(chamber);
        TileMap map(grid, 32, SolidTiles(solid_tiles_of(WorldKind::varied)),
                    assets().images.tile_images, WorldKind::varied);
        Player player(start->x * 32, start->y * 32, 48, 96, assets().images.player_images);
        struct View {
            const char* name;
            Cell at;  // the player's top-left cell
        };
        for (const View& v :
             {View{"surface", *start}, View{"cave", {chamber->x + 5, chamber->y + 3}}}) {
            SCOPED_TRACE(v.name);
            player.reset(v.at.x * 32, v.at.y * 32, 48, 96);
            // It comes down on the floor.
            const TileWindow whole(map.map);
            for (int f = 0; f < 120; ++f) {
                player.controls({});
                player.collision(whole, 32, map.solid_tiles);
            }
            const auto canvas = offscreen();
            draw_scene(*canvas, map, player);
            EXPECT_EQ(tiles_not_shown(*canvas, map, player), 0);
            // No placeholder: every tile of the kind has its picture.
            EXPECT_EQ(count_pixels(*canvas, {0, 0, 800, 600},
                                   [](const Rgb& p) {
                                       return p == Rgb{255, 0, 255};
                                   }),
                      0);
            // Under the ground no sky shows: the caves' air is drawn over rock.
            const int sky = count_pixels(*canvas, {0, 0, 800, 600}, [](const Rgb& p) {
                return p == Rgb{90, 150, 250};
            });
            if (std::string_view(v.name) == "cave")
                EXPECT_EQ(sky, 0);
            else
                EXPECT_GT(sky, 800 * 600 / 4);
            if (folder)
                write_png(*canvas,
                          std::filesystem::path(folder) /
                              (std::string(v.name) + "_" + std::string(size_name(size)) + ".png"));
        }
    }
}
