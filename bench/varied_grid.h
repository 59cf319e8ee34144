// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The benchmarks' world of the larger sizes, of our own making.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/tile_grid.h"
#include "core/tile_id.h"

namespace qt_test {

// A world of realistic variety: a surface of hills (moving at most a row a column, flat at row 10
// over the first 24 columns, where the player starts), grass on 3 to 7 rows of dirt, stone below
// with iron in veins, caves carved as worms, trees and flowers on the surface, and a bottom row
// of stone. The same grid for the same size and seed.
inline TileGrid varied_grid(int cols, int rows, std::uint64_t seed = 1) {
    std::mt19937_64 random(seed);
    auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0, 1)(random) < p;
    };
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    TileGrid grid(cols, rows, tile::air);
    std::vector<int> surface(static_cast<std::size_t>(cols), 10);
    const int low = 6, high = std::max(12, rows / 4);
    for (int x = 24; x < cols; ++x) {
        int s = surface[static_cast<std::size_t>(x - 1)] + between(-1, 1);
        surface[static_cast<std::size_t>(x)] = std::clamp(s, low, high);
    }
    int depth = 5;
    for (int x = 0; x < cols; ++x) {
        const int s = surface[static_cast<std::size_t>(x)];
        if (chance(0.1)) depth = std::clamp(depth + between(-1, 1), 3, 7);
        grid.set_id(x, s, tile::grass);
        for (int y = s + 1; y < rows; ++y)
            grid.set_id(x, y, y <= s + depth ? tile::dirt : tile::stone);
    }
    // Iron in veins, one a few hundred cells of stone.
    for (int v = 0; v < cols * rows / 400; ++v) {
        int x = between(0, cols - 1), y = between(high + 8, rows - 2);
        for (int n = between(3, 9); n > 0; --n) {
            if (grid.has_cell(x, y) && grid.id(x, y) == tile::stone) grid.set_id(x, y, tile::iron);
            x += between(-1, 1), y += between(-1, 1);
        }
    }
    // Caves: worms of air below the dirt.
    for (int c = 0; c < cols * rows / 2500; ++c) {
        int x = between(0, cols - 1), y = between(high + 6, rows - 3);
        const int radius = between(1, 2);
        for (int n = between(20, 90); n > 0; --n) {
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (grid.has_cell(x + dx, y + dy) && y + dy < rows - 1 &&
                        y + dy > surface[static_cast<std::size_t>(x + dx)] + 4)
                        grid.set_id(x + dx, y + dy, tile::air);
            x += between(-1, 1), y += between(-1, 1);
            y = std::clamp(y, high + 6, rows - 3);
        }
    }
    // Trees and flowers, clear of the start.
    for (int x = 30; x + 2 < cols; ++x) {
        const int s = surface[static_cast<std::size_t>(x)];
        if (s < 8) continue;
        if (chance(0.06)) {
            const int h = between(3, 5);
            for (int y = s - 1; y >= s - h; --y) grid.set_id(x, y, tile::raw_wood);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (grid.id(x + dx, s - h - 1 + dy) == tile::air)
                        grid.set_id(x + dx, s - h - 1 + dy, tile::leaf);
            x += 3;
        } else if (chance(0.1)) {
            grid.set_id(x, s - 1, tile::red_flower);
        }
    }
    for (int x = 0; x < cols; ++x) grid.set_id(x, rows - 1, tile::stone);
    return grid;
}

}  // namespace qt_test
