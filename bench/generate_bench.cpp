// SPDX-License-Identifier: GPL-3.0-or-later
// What making a varied world costs at each size, from the seed to the grid (the classic one is
// BM_Generate), and finding where its player starts: the new world is made while the player
// waits, so each must take well under a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/generate_varied.h"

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

}  // namespace
