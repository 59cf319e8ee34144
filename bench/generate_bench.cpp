// SPDX-License-Identifier: GPL-3.0-or-later
// What making a varied world costs at each size, from the seed to the grid (the classic one is
// BM_Generate), and finding where its player starts: the new world is made while the player
// waits, so each must take well under a second. And what drawing its map costs on the
// offscreen canvas, on the surface at the start and in a cave full of backdrop, beside the
// classic flat world's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/generate_varied.h"
#include "core/tilemap.h"
#include "sdl_support.h"

namespace {

void BM_GenerateVaried(benchmark::State& state) {
    const auto size = static_cast<WorldSize>(state.range(0));
    std::uint64_t seed = 1;
    for (auto _ : state) {
        TileGrid grid = generate_varied(size, seed++);
        benchmark::DoNotOptimize(grid);
    }
    const GridSize cells = grid_size_of(size);
    state.SetLabel(std::string(size_name(size)) + " " + std::to_string(cells.cols) + "x" +
                   std::to_string(cells.rows));
    state.SetItemsProcessed(state.iterations() * cells.cols * cells.rows);
}
BENCHMARK(BM_GenerateVaried)
    ->ArgName("size")
    ->Arg(static_cast<int>(WorldSize::small))
    ->Arg(static_cast<int>(WorldSize::medium))
    ->Arg(static_cast<int>(WorldSize::large))
    ->Unit(benchmark::kMillisecond);

void BM_FindSpawn(benchmark::State& state) {
    const TileGrid grid = generate_varied(WorldSize::large, 1);
    for (auto _ : state) benchmark::DoNotOptimize(find_spawn(grid));
}
BENCHMARK(BM_FindSpawn)->Unit(benchmark::kMicrosecond);

// The map's window and its tiles drawn, the camera as the world screen puts it for a player at
// cell (x, y).
void draw_map(benchmark::State& state, const TileGrid& grid, WorldKind kind, int x, int y) {
    TileMap map(grid, 32, SolidTiles(solid_tiles_of(kind)), qt_test::assets().images.tile_images,
                kind);
    const auto canvas = qt_test::offscreen();
    const int cx = x * 32 - 400, cy = y * 32 - 300;
    for (auto _ : state) {
        map.update_see_tiles({800, 600}, cx, cy);
        canvas->fill({90, 150, 250});
        map.draw(*canvas, cx, cy);
        canvas->present();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapDraw(benchmark::State& state) {
    const int view = static_cast<int>(state.range(0));
    if (view == 0) {
        state.SetLabel("classic flat world, column 10");
        draw_map(state, qt_test::flat_world(), WorldKind::classic, 10, 7);
        return;
    }
    const TileGrid grid = generate_varied(WorldSize::large, 1);
    const Cell start = find_spawn(grid).value();
    if (view == 1) {
        state.SetLabel("large varied world, the start");
        draw_map(state, grid, WorldKind::varied, start.x, start.y);
        return;
    }
    // Deep under the start, where the caves' air is drawn over rock.
    int y = start.y + 40, best = -1, best_y = y;
    for (; y < grid.rows() - 20; ++y) {
        int air = 0;
        for (int dy = -9; dy <= 9; ++dy)
            for (int dx = -12; dx <= 12; ++dx) air += grid.id(start.x + dx, y + dy) == tile::air;
        if (air > best) best = air, best_y = y;
    }
    state.SetLabel("large varied world, a cave (" + std::to_string(best) + " of 475 cells air)");
    draw_map(state, grid, WorldKind::varied, start.x, best_y);
}
BENCHMARK(BM_MapDraw)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
