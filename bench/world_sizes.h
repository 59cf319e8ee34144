// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sizes of world the benchmarks measure, as arguments (columns, rows): the classic world,
// the varied kind's Small, Medium and Large, and the largest grid the reader accepts.

#include <benchmark/benchmark.h>

#include "core/generate.h"
#include "core/world_text.h"

namespace qt_test {

inline void every_world_size(benchmark::internal::Benchmark* b) {
    b->Args({world_cols, world_rows})->Args({1000, 200})->Args({2000, 400})->Args({4000, 800});
}

inline void every_world_size_and_the_largest(benchmark::internal::Benchmark* b) {
    every_world_size(b);
    b->Args({max_grid_side, static_cast<int>(max_grid_cells / max_grid_side)});
}

}  // namespace qt_test
