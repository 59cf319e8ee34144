// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/generate.h"

#include <array>
#include <memory>
#include <random>

TileGrid generate(const RandomSource& random) {
    TileGrid g(world_cols, world_rows, tile::air);
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x < world_cols; ++x) {
            const double r = random();
            if (y == 9 && r > 0.93) g.set_id(x, y, tile::red_flower);
        }
    for (int x = 0; x < world_cols; ++x) g.set_id(x, 10, tile::grass);
    for (int y = 11; y <= 19; ++y)
        for (int x = 0; x < world_cols; ++x) g.set_id(x, y, tile::dirt);
    for (int y = 20; y <= 29; ++y)
        for (int x = 0; x < world_cols; ++x)
            g.set_id(x, y, random() < 0.94 ? tile::stone : tile::iron);

    struct Cell {
        int dx, dy;
        TileId id;
    };
    // A tree's cells in the order they are written; the first one outside the grid ends it.
    static constexpr std::array<Cell, 7> tree = {{{0, 6, tile::leaf},
                                                  {0, 5, tile::leaf},
                                                  {-1, 6, tile::leaf},
                                                  {1, 6, tile::leaf},
                                                  {0, 7, tile::raw_wood},
                                                  {0, 8, tile::raw_wood},
                                                  {0, 9, tile::raw_wood}}};
    for (int x = 0; x < world_cols; ++x) {
        if (!(random() > 0.93) || g.id(x, 6) != tile::air) continue;
        for (const Cell& c : tree) {
            if (!g.has_cell(x + c.dx, c.dy)) break;
            g.set_id(x + c.dx, c.dy, c.id);
        }
    }
    return g;
}

RandomSource make_random_source() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    // 53 random bits scaled into [0, 1): never 1.0, unlike some library distributions.
    return [engine] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}
