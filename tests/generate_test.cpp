// SPDX-License-Identifier: GPL-3.0-or-later
// World generation: what each row of a generated world may hold over many seeds, and the
// tree rules at the grid's edges, driven by a controlled random source.
#include "core/generate.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support.h"

using namespace qt_test;

namespace {
// Draw counts: 5000 for rows 0-9, 5000 for rows 20-29, then one a column for trees.
constexpr int sky_draws = 5000, stone_draws = 5000;

// Numbers that plant trees at the given columns and nothing else.
RandomSource trees_at(std::set<int> columns, std::vector<double> sky = {}) {
    std::vector<double> n(sky_draws + stone_draws, 0.0);
    for (std::size_t i = 0; i < sky.size(); ++i) n[i] = sky[i];
    for (int x = 0; x < world_cols; ++x) n.push_back(columns.count(x) ? 0.99 : 0.0);
    return sequence(n);
}
}  // namespace

TEST(Generate, RowsHoldOnlyWhatTheyMay) {
    const std::vector<std::set<std::string>> allowed = [] {
        std::vector<std::set<std::string>> a(30);
        for (int y = 0; y < 5; ++y) a[y] = {"air"};
        a[5] = a[6] = {"air", "leaf"};
        a[7] = a[8] = {"air", "raw_wood"};
        a[9] = {"air", "red_flower", "raw_wood"};
        a[10] = {"grass"};
        for (int y = 11; y < 20; ++y) a[y] = {"dirt"};
        for (int y = 20; y < 30; ++y) a[y] = {"stone", "iron"};
        return a;
    }();
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937_64 engine(seed);
        const TileGrid g =
            generate([&] { return static_cast<double>(engine() >> 11) * 0x1.0p-53; });
        ASSERT_EQ(g.rows(), 30);
        ASSERT_EQ(g.cols(), 500);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 500; ++x) {
                const std::string n(g.name(x, y));
                ASSERT_TRUE(allowed[y].count(n))
                    << "seed " << seed << " cell " << x << "," << y << " is " << n;
                seen.insert(n);
                // Every trunk stands under a full crown's centre.
                if (n == "raw_wood") {
                    ASSERT_EQ(g.name(x, 6), "leaf");
                    ASSERT_EQ(g.name(x, 5), "leaf");
                }
            }
    }
    EXPECT_EQ(seen.size(), 8u) << "over 40 seeds every tile kind but wood appears";
}

TEST(Generate, ThresholdsAreStrictWhereTheyShouldBe) {
    // 0.93 is not greater than 0.93: no flower and no tree; 0.94 is not below 0.94: iron.
    std::vector<double> n(sky_draws, 0.93);
    n.insert(n.end(), stone_draws, 0.94);
    n.insert(n.end(), world_cols, 0.93);
    const TileGrid g = generate(sequence(n));
    for (int x = 0; x < 500; ++x) {
        EXPECT_EQ(g.name(x, 9), "air");
        EXPECT_EQ(g.name(x, 6), "air");
        EXPECT_EQ(g.name(x, 20), "iron");
    }
}

TEST(Generate, TreesAtTheEdgesAndOverAFlower) {
    // A flower at (3, 9): the sky draws run row by row, so it is draw 9 * 500 + 3.
    std::vector<double> sky(sky_draws, 0.0);
    sky[9 * 500 + 3] = 0.99;
    sky[9 * 500 + 7] = 0.99;
    const TileGrid g = generate(trees_at({0, 3, 4, 499}, sky));

    // Column 0: the two centre leaves; the left leaf would be outside the grid, so the tree
    // stops there.
    EXPECT_EQ(g.name(0, 6), "leaf");
    EXPECT_EQ(g.name(0, 5), "leaf");
    EXPECT_EQ(g.name(1, 6), "air");
    EXPECT_EQ(g.name(0, 7), "air");
    // Column 499: the centre leaves and the left one; the right one is outside the grid.
    EXPECT_EQ(g.name(499, 6), "leaf");
    EXPECT_EQ(g.name(499, 5), "leaf");
    EXPECT_EQ(g.name(498, 6), "leaf");
    EXPECT_EQ(g.name(499, 7), "air");
    // Column 3: a whole tree, its trunk over the flower at row 9.
    EXPECT_EQ(g.name(2, 6), "leaf");
    EXPECT_EQ(g.name(4, 6), "leaf");
    for (int y : {7, 8, 9}) EXPECT_EQ(g.name(3, y), "raw_wood");
    // Column 4 drew a tree too, but its cell (4, 6) is the right leaf of column 3's.
    EXPECT_EQ(g.name(4, 5), "air");
    EXPECT_EQ(g.name(4, 7), "air");
    // The flower nobody planted over stays.
    EXPECT_EQ(g.name(7, 9), "red_flower");
}
