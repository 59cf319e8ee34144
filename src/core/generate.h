// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "core/tile_grid.h"

// A source of uniform random reals in [0, 1).
using RandomSource = std::function<double()>;

inline constexpr int world_cols = 500;
inline constexpr int world_rows = 30;

// A new 500 × 30 world: sky with the odd flower on row 9, grass on row 10, dirt to row 19,
// stone with iron below, and trees planted on the grass. Numbers are drawn in this order: every
// cell of rows 0 to 9 row by row, every cell of rows 20 to 29 row by row, then one per column
// for the trees.
TileGrid generate(const RandomSource& random);

// A random source seeded from the machine's entropy, for worlds that differ every time.
RandomSource make_random_source();
