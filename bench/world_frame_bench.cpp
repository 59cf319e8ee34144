// SPDX-License-Identifier: GPL-3.0-or-later
// What a world frame costs at every size of world, near column 0 and far from it: the classic
// flat world (500 × 30) and varied worlds of each size (Small, Medium, Large) as the generator
// makes them, entered through the store with their third file. The frame is the game's whole
// world frame (events, physics, the map's window, the drawing) on the offscreen canvas, the
// player walking right and jumping, put back where it started every ten columns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/generate_varied.h"
#include "core/tilemap.h"
#include "core/world_text.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {

// Where the player can stand: the cell of its top-left corner over two solid cells with three
// clear cells above each, in the first column from `from` on (leftwards when `step` is -1) that
// has one; on the surface, or in the deepest cave of that column when `deep`.
std::optional<Cell> standing_place(const TileGrid& grid, int from, int step, bool deep) {
    const auto stands = [&](int x, int y) {
        for (int dx = 0; dx < 2; ++dx) {
            if (grid.id(x + dx, y) == tile::air) return false;
            for (int dy = 1; dy <= 3; ++dy)
                if (grid.id(x + dx, y - dy) != tile::air) return false;
        }
        return true;
    };
    for (int x = from; x > 0 && x + 1 < grid.cols() - 1; x += step) {
        if (!deep) {
            const int ground = surface_row(grid, x);
            if (ground >= 3 && ground < grid.rows() && stands(x, ground))
                return Cell{x, ground - 3};
            continue;
        }
        for (int y = grid.rows() - 2; y > surface_row(grid, x) + 3; --y)
            if (stands(x, y)) return Cell{x, y - 3};
    }
    return std::nullopt;
}

const char* const where_names[] = {"near", "far", "far and deep"};

// size: 0 the classic flat world, else a varied world of WorldSize size - 1; where: 0 on the
// surface near column 10, 1 on the surface near the grid's right end, 2 near the right end in
// the deepest cave there (varied worlds only).
void BM_WorldFrameAtSize(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const int where = static_cast<int>(state.range(1));
    Session s;
    Game& g = *s.game;
    const std::string items = "{\n    \"dirt\": 10,\n    \"stone\": 5\n}";
    int start_x = 0, start_y = 224, cols = world_cols;
    if (size == 0) {
        if (where == 2) {
            state.SkipWithError("the classic world has no caves");
            return;
        }
        start_x = (where == 1 ? 490 : 10) * Game::tile_size;
        s.enter("w", flat_world(), items);
        g.world.player.rect.x = start_x;
        state.SetLabel(std::string("classic 500x30 ") + where_names[where]);
    } else {
        const auto world_size = static_cast<WorldSize>(size - 1);
        const TileGrid grid = generate_varied(world_size, 1);
        cols = grid.cols();
        const auto place = where == 0 ? standing_place(grid, 10, 1, false)
                                      : standing_place(grid, grid.cols() - 14, -1, where == 2);
        if (!place) {
            state.SkipWithError("no place to stand");
            return;
        }
        start_x = place->x * Game::tile_size;
        start_y = place->y * Game::tile_size;
        s.enter("w", grid, items,
                "{\"kind\": \"varied\", \"player_x\": " + std::to_string(start_x) +
                    ", \"player_y\": " + std::to_string(start_y) + "}");
        if (g.world.player.rect.x != start_x) {
            state.SkipWithError("the player was not put at its place");
            return;
        }
        const GridSize cells = grid_size_of(world_size);
        state.SetLabel(std::string(size_name(world_size)) + " " + std::to_string(cells.cols) + "x" +
                       std::to_string(cells.rows) + " " + where_names[where] + " (cell " +
                       std::to_string(place->x) + ", " + std::to_string(place->y) + ")");
    }
    // Ten columns on, or one short of the grid's last column (still standing on the grid).
    const int limit_x = std::min(start_x + 10 * Game::tile_size, (cols - 2) * Game::tile_size);
    HeldInput held;
    held.right = true;
    held.up = true;
    s.frames(30, held);
    for (auto _ : state) {
        s.frame({}, held);
        if (g.world.player.rect.x > limit_x) {
            g.world.player.rect.x = start_x;
            g.world.player.rect.y = start_y;
            g.world.player.sy = 0;
        }
    }
    if (g.world_screen.cam_x < start_x - 400 - 64 || g.world_screen.cam_x > limit_x - 396)
        state.SkipWithError("the frame left the intended state");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldFrameAtSize)
    ->ArgNames({"size", "where"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The map's window alone, made anew for the camera of a player at the grid's top-left corner
// (near) and at its bottom-right corner (far), at every size: what a frame pays for it, whatever
// is drawn.
void BM_MapWindow(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool far = state.range(1) != 0;
    const TileGrid grid =
        size == 0 ? flat_world() : generate_varied(static_cast<WorldSize>(size - 1), 1);
    TileMap map(grid, 32, SolidTiles(solid_tiles), assets().images.tile_images);
    const int px = far ? (grid.cols() - 3) * 32 : 2 * 32;
    const int py = far ? (grid.rows() - 4) * 32 : 2 * 32;
    for (auto _ : state) {
        map.update_see_tiles({800, 600}, px - 400, py - 300);
        benchmark::DoNotOptimize(map.see_tiles);
    }
    state.SetLabel(std::to_string(grid.cols()) + "x" + std::to_string(grid.rows()) +
                   (far ? " far" : " near"));
    state.counters["cells"] = static_cast<double>(map.see_tiles.cols()) * map.see_tiles.rows();
}
BENCHMARK(BM_MapWindow)
    ->ArgNames({"size", "far"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
