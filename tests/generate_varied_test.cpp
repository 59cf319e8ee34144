// SPDX-License-Identifier: GPL-3.0-or-later
// Varied worlds, over a table of sizes and seeds: what each must hold whatever the seed (a
// surface that can be walked end to end, dirt over stone, caves mostly joined, ores only at
// their depths and each reached by its tier, trees and flowers on the grass, bedrock that cannot
// be mined at the bottom and the edges, the start on the surface near the middle).
#include "core/generate_varied.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "core/crafting.h"
#include "core/item_settings.h"
#include "core/player.h"
#include "core/tile_catalogue.h"
#include "support.h"

using namespace qt_test;

namespace {

struct WorldCase {
    WorldSize size;
    std::uint64_t seed;
};

std::string case_name(const testing::TestParamInfo<WorldCase>& info) {
    return std::string(size_name(info.param.size)) + "_seed_" + std::to_string(info.param.seed);
}

// Each world of the table made once, for every property asked of it.
const TileGrid& world_of(const WorldCase& c) {
    static std::map<std::pair<WorldSize, std::uint64_t>, TileGrid> made;
    const auto key = std::make_pair(c.size, c.seed);
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, generate_varied(c.size, c.seed)).first;
    return it->second;
}

bool is_ore(TileId id) {
    return std::any_of(ore_bands.begin(), ore_bands.end(),
                       [id](const OreBand& b) { return b.ore == id; });
}

const SolidTiles& varied_solid() {
    static const SolidTiles solid(solid_tiles_of(WorldKind::varied));
    return solid;
}

// The player walking from `from` towards `direction` (+1 right, -1 left) and jumping whenever
// it stands, for long enough to cross the world twice over. Where its left edge ended, in
// cells, and how far its feet ever went below the ground of the columns under it, in pixels
// (0 or less: never).
struct Walk {
    int column;
    int deepest;
};
Walk walk(const TileGrid& world, Cell from, int direction) {
    Player p(from.x * 32, from.y * 32, 48, 96, assets().images.player_images);
    HeldInput keys;
    keys.right = direction > 0;
    keys.left = direction < 0;
    keys.up = true;
    int deepest = std::numeric_limits<int>::min();
    const int frames = world.cols() * 32 / p.move_speed * 2 + 600;
    const TileWindow whole(world);
    for (int f = 0; f < frames; ++f) {
        p.controls(keys);
        p.collision(whole, 32, varied_solid());
        const int left = std::clamp(p.rect.x / 32, 0, world.cols() - 1);
        const int right = std::clamp((p.rect.right() - 1) / 32, 0, world.cols() - 1);
        const int ground = std::min(surface_row(world, left), surface_row(world, right));
        deepest = std::max(deepest, p.rect.bottom() - ground * 32);
    }
    return {p.rect.x / 32, deepest};
}

}  // namespace

class VariedWorld : public testing::TestWithParam<WorldCase> {
  protected:
    const TileGrid& g = world_of(GetParam());
    const int cols = g.cols(), rows = g.rows();
};

INSTANTIATE_TEST_SUITE_P(
    SizesAndSeeds, VariedWorld,
    testing::Values(WorldCase{WorldSize::small, 1}, WorldCase{WorldSize::small, 2},
                    WorldCase{WorldSize::small, 0xC0FFEE}, WorldCase{WorldSize::medium, 4},
                    WorldCase{WorldSize::medium, 77}, WorldCase{WorldSize::large, 6}),
    case_name);

TEST_P(VariedWorld, IsOfItsSizeAndHoldsOnlyTilesOfItsKind) {
    EXPECT_EQ((GridSize{cols, rows}), grid_size_of(GetParam().size));
    EXPECT_EQ(g.names().unknown_count(), 0u);
    std::set<TileId> seen;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) seen.insert(g.id(x, y));
    for (TileId id : seen)
        EXPECT_TRUE(id == tile::air || is_tile_of(WorldKind::varied, g.name_of(id)))
            << g.name_of(id);
}

TEST_P(VariedWorld, TheBottomRowAndTheEdgesAreBedrockThatCannotBeMined) {
    for (int x = 0; x < cols; ++x) ASSERT_EQ(g.id(x, rows - 1), tile::bedrock) << "column " << x;
    for (int y = 0; y < rows; ++y) {
        ASSERT_EQ(g.id(0, y), tile::bedrock) << "row " << y;
        ASSERT_EQ(g.id(cols - 1, y), tile::bedrock) << "row " << y;
    }
    // Anywhere else only in a ragged edge over the bottom row.
    for (int y = 0; y < rows - 3; ++y)
        for (int x = 1; x < cols - 1; ++x) ASSERT_NE(g.id(x, y), tile::bedrock) << x << "," << y;
    EXPECT_EQ(tile_mining(WorldKind::varied, "bedrock"), std::nullopt);
    EXPECT_TRUE(varied_solid().is_solid(tile::bedrock));
}

TEST_P(VariedWorld, TheSurfaceIsHillsAndValleysThatCanBeWalkedEndToEnd) {
    std::vector<int> ground(static_cast<std::size_t>(cols));
    for (int x = 1; x < cols - 1; ++x) {
        ground[static_cast<std::size_t>(x)] = surface_row(g, x);
        ASSERT_EQ(g.id(x, ground[static_cast<std::size_t>(x)]), tile::grass) << "column " << x;
    }
    int rises = 0, falls = 0;
    for (int x = 1; x + 1 < cols - 1; ++x) {
        const int step =
            ground[static_cast<std::size_t>(x + 1)] - ground[static_cast<std::size_t>(x)];
        // A jump rises about 2.8 rows.
        ASSERT_LE(std::abs(step), 2) << "columns " << x << " and " << x + 1;
        rises += step < 0;
        falls += step > 0;
    }
    const auto [low, high] = std::minmax_element(ground.begin() + 1, ground.end() - 1);
    EXPECT_GE(*high - *low, rows / 20) << "hills and valleys, not a flat strip";
    EXPECT_GE(rises, cols / 25);
    EXPECT_GE(falls, cols / 25);

    // With the trees out of the way (they can be mined), a player walks and jumps from the start
    // to each end, and never sinks below the ground: no cave opens in the surface.
    TileGrid open = g;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (open.id(x, y) == tile::leaf || open.id(x, y) == tile::raw_wood)
                open.set_id(x, y, tile::air);
    const auto start = find_spawn(g);
    ASSERT_TRUE(start);
    const Walk right = walk(open, *start, 1), left = walk(open, *start, -1);
    // The wall of bedrock is column cols - 1; the player's left edge stops two columns short.
    EXPECT_GE(right.column, cols - 3);
    EXPECT_LE(left.column, 1);
    EXPECT_LE(right.deepest, 0);
    EXPECT_LE(left.deepest, 0);
}

TEST_P(VariedWorld, DirtOfVaryingDepthLiesOverStone) {
    std::set<int> depths;
    for (int x = 1; x < cols - 1; ++x) {
        const int top = surface_row(g, x);
        int depth = 0;
        while (g.id(x, top + 1 + depth) == tile::dirt) ++depth;
        ASSERT_GE(depth, 3) << "column " << x;
        ASSERT_LE(depth, 8) << "column " << x;
        depths.insert(depth);
        // Under the dirt, stone (or an ore in it) for three rows more: no cave opens into it.
        for (int y = top + 1 + depth; y < top + 4 + depth; ++y) {
            const TileId id = g.id(x, y);
            ASSERT_TRUE(id == tile::stone || is_ore(id)) << x << "," << y << " " << g.name_of(id);
        }
    }
    EXPECT_GE(depths.size(), 4u);
    // No dirt anywhere else.
    for (int x = 1; x < cols - 1; ++x) {
        const int top = surface_row(g, x);
        for (int y = top + 9; y < rows; ++y) ASSERT_NE(g.id(x, y), tile::dirt) << x << "," << y;
    }
}

TEST_P(VariedWorld, CavesOfChambersAndTunnelsAreMostlyJoined) {
    // The air under the ground, in groups of cells joined by their sides.
    std::vector<int> group(static_cast<std::size_t>(cols) * rows, -1);
    const auto at = [&](int x, int y) -> int& {
        return group[static_cast<std::size_t>(y) * cols + x];
    };
    std::vector<int> ground(static_cast<std::size_t>(cols));
    for (int x = 0; x < cols; ++x) ground[static_cast<std::size_t>(x)] = surface_row(g, x);
    const auto cave = [&](int x, int y) {
        return x >= 0 && x < cols && y < rows && y > ground[static_cast<std::size_t>(x)] &&
               g.id(x, y) == tile::air;
    };
    std::vector<long long> sizes;
    long long underground = 0;
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            underground += y > ground[static_cast<std::size_t>(x)];
            if (!cave(x, y) || at(x, y) >= 0) continue;
            const int id = static_cast<int>(sizes.size());
            sizes.push_back(0);
            at(x, y) = id;
            todo.assign(1, {x, y});
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++sizes.back();
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (cave(cx + dx, cy + dy) && at(cx + dx, cy + dy) < 0) {
                        at(cx + dx, cy + dy) = id;
                        todo.emplace_back(cx + dx, cy + dy);
                    }
            }
        }
    long long air = 0;
    for (long long s : sizes) air += s;
    ASSERT_GT(air, 0);
    EXPECT_GE(air * 100, underground * 3) << "caves are a few in a hundred of the underground";
    EXPECT_LE(air * 100, underground * 30);
    const long long biggest = *std::max_element(sizes.begin(), sizes.end());
    EXPECT_GE(biggest * 100, air * 75) << sizes.size() << " caves";

    // Chambers: blocks of open air at least 12 wide and 6 high, found along the rows.
    int chambers = 0;
    for (int y = 0; y + 6 <= rows; y += 6)
        for (int x = 0, run = 0; x < cols; ++x) {
            bool open = true;
            for (int dy = 0; dy < 6 && open; ++dy) open = cave(x, y + dy);
            run = open ? run + 1 : 0;
            if (run == 12) ++chambers;
        }
    EXPECT_GE(chambers, cols / 100);
}

TEST_P(VariedWorld, OresLieOnlyAtTheirDepthsIronInVeins) {
    std::map<TileId, long long> count, rows_sum;
    long long iron_with_neighbour = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const TileId id = g.id(x, y);
            if (!is_ore(id)) continue;
            const auto band = std::find_if(ore_bands.begin(), ore_bands.end(),
                                           [id](const OreBand& b) { return b.ore == id; });
            const RowSpan span = band_rows(*band, rows);
            ASSERT_GE(y, span.first) << g.name_of(id) << " at " << x << "," << y;
            ASSERT_LE(y, span.last) << g.name_of(id) << " at " << x << "," << y;
            ++count[id];
            rows_sum[id] += y;
            if (id != tile::iron) continue;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbour = neighbour || ((dx || dy) && g.has_cell(x + dx, y + dy) &&
                                              g.id(x + dx, y + dy) == tile::iron);
            iron_with_neighbour += neighbour;
        }
    EXPECT_GE(count[tile::iron], cols);
    EXPECT_GE(count[tile::gold], cols / 4);
    EXPECT_GE(count[tile::ruby], cols / 20);
    EXPECT_GE(iron_with_neighbour * 100, count[tile::iron] * 85) << "iron lies in veins";
    // Each ore deeper, on the whole, than the one before it.
    const auto mean = [&](TileId id) { return static_cast<double>(rows_sum[id]) / count[id]; };
    EXPECT_LT(mean(tile::iron), mean(tile::gold));
    EXPECT_LT(mean(tile::gold), mean(tile::ruby));
}

// From bare hands, the tiles this world holds and the kind's recipes climb the ladder: every
// ore in it yields its drop once the tier below it is made, and every pickaxe can be made.
TEST_P(VariedWorld, EveryOreIsReachedByItsTier) {
    std::set<std::string_view> present;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) present.insert(g.name(x, y));
    for (const OreBand& band : ore_bands)
        ASSERT_TRUE(present.count(tile_names[band.ore])) << tile_names[band.ore];
    std::set<std::string> held;
    int power = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::string_view tile : present)
            for (std::string_view drop : tile_drops(WorldKind::varied, tile, power, 0.0))
                grew = held.insert(std::string(drop)).second || grew;
        for (const Recipe& r : recipes_of(WorldKind::varied)) {
            if (!std::all_of(r.needs.begin(), r.needs.end(),
                             [&](const auto& need) { return held.count(need.first) > 0; }))
                continue;
            if (!held.insert(r.result).second) continue;
            grew = true;
            power = std::max(power, item_power_of(WorldKind::varied, r.result));
        }
    }
    for (const OreBand& band : ore_bands) {
        const std::string_view ore = tile_names[band.ore];
        EXPECT_TRUE(held.count(std::string(ore))) << ore;
        // Not with the tier below the one it needs.
        const int needs = tile_mining(WorldKind::varied, ore)->power;
        EXPECT_TRUE(tile_drops(WorldKind::varied, ore, needs - 1, 0.5).empty()) << ore;
    }
    for (std::string_view tool : items_of(WorldKind::varied))
        if (item_type_of(WorldKind::varied, tool) == ItemType::tool) {
            EXPECT_TRUE(held.count(std::string(tool))) << tool;
        }
}

TEST_P(VariedWorld, TreesAndFlowersGrowOnTheGrass) {
    int trees = 0, flowers = 0;
    for (int x = 1; x < cols - 1; ++x) {
        const int top = surface_row(g, x);
        for (int y = 0; y < rows; ++y) {
            const TileId id = g.id(x, y);
            if (id == tile::leaf || id == tile::raw_wood || id == tile::red_flower) {
                ASSERT_LT(y, top) << g.name_of(id) << " under the ground at " << x << "," << y;
            }
        }
        if (g.id(x, top - 1) == tile::red_flower) ++flowers;
        if (g.id(x, top - 1) != tile::raw_wood) continue;
        // A trunk of four to six rows of raw wood, a leaf over it.
        int trunk = 0;
        while (g.id(x, top - 1 - trunk) == tile::raw_wood) ++trunk;
        EXPECT_GE(trunk, 4) << "column " << x;
        EXPECT_LE(trunk, 6) << "column " << x;
        EXPECT_EQ(g.id(x, top - 1 - trunk), tile::leaf) << "column " << x;
        ++trees;
    }
    EXPECT_GE(trees, cols / 60);
    EXPECT_GE(flowers, cols / 100);
}

TEST_P(VariedWorld, ThePlayerStartsOnTheSurfaceNearTheMiddle) {
    const auto start = find_spawn(g);
    ASSERT_TRUE(start);
    EXPECT_LE(std::abs(start->x - cols / 2), 4);
    EXPECT_EQ(surface_row(g, start->x), start->y + 3);
    // Placed there, the player stands: after a few frames it is where it started.
    Player p(start->x * 32, start->y * 32, 48, 96, assets().images.player_images);
    const TileWindow whole(g);
    for (int f = 0; f < 20; ++f) {
        p.controls({});
        p.collision(whole, 32, varied_solid());
    }
    EXPECT_EQ(p.rect.x, start->x * 32);
    EXPECT_EQ(p.rect.y, start->y * 32);
}

TEST(VariedWorlds, ASeedMakesTheSameWorldAndAnotherSeedAnother) {
    const TileGrid a = generate_varied(WorldSize::small, 5);
    EXPECT_TRUE(a == generate_varied(WorldSize::small, 5));
    EXPECT_FALSE(a == generate_varied(WorldSize::small, 6));
}

TEST(VariedWorlds, TheSmallestGridsStillHaveTheirBedrockAndAStart) {
    struct Case {
        GridSize asked;
        GridSize made;
    };
    const Case cases[] = {{{0, 0}, {16, 64}}, {{-5, 70}, {16, 70}}, {{40, 64}, {40, 64}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked.cols) + "x" + std::to_string(c.asked.rows));
        const TileGrid g = generate_varied(c.asked, 3);
        ASSERT_EQ((GridSize{g.cols(), g.rows()}), c.made);
        for (int x = 0; x < g.cols(); ++x) EXPECT_EQ(g.id(x, g.rows() - 1), tile::bedrock);
        EXPECT_TRUE(find_spawn(g));
    }
}

TEST(VariedWorlds, TheStartIsTheClearColumnNearestTheMiddle) {
    // Grass on row `ground` of an 11 × 8 grid, with things on the row above it; the middle is
    // column 5.
    const auto grid = [](int ground, std::vector<std::pair<int, const char*>> cells) {
        TileGrid g(11, 8);
        for (int x = 0; x < 11; ++x) g.set(x, ground, "grass");
        for (const auto& [x, name] : cells) g.set(x, ground - 1, name);
        return g;
    };
    struct Case {
        const char* what;
        TileGrid g;
        std::optional<Cell> start;
    };
    const Case cases[] = {
        {"the middle", grid(6, {}), Cell{5, 3}},
        {"flowers and saplings are walked through", grid(6, {{5, "red_flower"}, {6, "sapling"}}),
         Cell{5, 3}},
        {"a trunk in the next column: one to the left", grid(6, {{6, "raw_wood"}}), Cell{4, 3}},
        {"a trunk in the middle: one to the right", grid(6, {{5, "raw_wood"}}), Cell{6, 3}},
        {"stone is ground: it stands on it", grid(6, {{5, "stone"}}), Cell{5, 2}},
        {"the ground too near the top", grid(2, {}), std::nullopt},
        {"all sky", TileGrid(11, 8), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find_spawn(c.g), c.start) << c.what;
}

TEST(VariedWorlds, ASaplingOnTheGroundGrowsIntoATreeWhereItHasRoom) {
    // A sapling at column 3 of a 7 × 12 grid on row 10; `above` at (3, 5).
    const auto grid = [](const char* under, const char* above) {
        TileGrid g(7, 12);
        for (int x = 0; x < 7; ++x) g.set(x, 11, "stone");
        g.set(3, 10, under);
        g.set(3, 9, "sapling");
        if (*above) g.set(3, 5, above);
        return g;
    };
    struct Case {
        const char* what;
        TileGrid g;
        int trunk;
        bool grows;
    };
    const Case cases[] = {
        {"on grass", grid("grass", ""), 4, true},
        {"on dirt, taller", grid("dirt", ""), 6, true},
        {"on stone", grid("stone", ""), 4, false},
        {"under a block in the way of its trunk", grid("grass", "stone"), 5, false},
        {"the block above its trunk only keeps its place", grid("grass", "stone"), 4, true},
        {"its crown above the grid", grid("grass", ""), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TileGrid g = c.g;
        EXPECT_EQ(grow_sapling(g, 3, 9, c.trunk), c.grows);
        if (!c.grows) {
            EXPECT_TRUE(g == c.g) << "nothing changed";
            continue;
        }
        for (int y = 10 - c.trunk; y < 10; ++y) EXPECT_EQ(g.name(3, y), "raw_wood") << y;
        const int top = 10 - c.trunk;
        for (int dx = -2; dx <= 2; ++dx) {
            EXPECT_EQ(g.name(3 + dx, top - 1),
                      dx == 0 && c.g.id(3, top - 1) != tile::air ? c.g.name(3, top - 1) : "leaf");
            EXPECT_EQ(g.name(3 + dx, top - 2), "leaf");
        }
        EXPECT_EQ(g.name(2, top), "leaf");
        EXPECT_EQ(g.name(4, top), "leaf");
    }
    TileGrid none(7, 12);
    EXPECT_FALSE(grow_sapling(none, 3, 9, 4)) << "no sapling there";
    EXPECT_FALSE(grow_sapling(none, 3, 11, 4)) << "the grid's last row: nothing under it";
}
