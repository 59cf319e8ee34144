// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of world and what each reads of the content table: a classic world its rows as
// they always were, a varied world the ladder of pickaxes (each tier faster, each new ore
// needing the tier below it), its recipes and the leaf's sapling; the bar, the crafting screen
// and the map as the kind has them.
#include "core/world_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/crafting.h"
#include "core/hotbar.h"
#include "core/item_settings.h"
#include "core/refusals.h"
#include "core/tile_catalogue.h"
#include "core/tilemap.h"
#include "support.h"

using namespace qt_test;

namespace {
// Every mine power a tool of any kind gives, and the hand's.
std::vector<int> every_power() {
    std::set<int> powers = {0};
    for (std::string_view tool : tool_names) powers.insert(item_power_of(WorldKind::varied, tool));
    return {powers.begin(), powers.end()};
}
}  // namespace

TEST(WorldKinds, NamesAndSizes) {
    for (WorldKind k : world_kinds) EXPECT_EQ(kind_named(kind_name(k)), k);
    EXPECT_EQ(kind_name(WorldKind::classic), "classic");
    EXPECT_EQ(kind_name(WorldKind::varied), "varied");
    EXPECT_EQ(kind_named("Varied"), std::nullopt);
    EXPECT_EQ(kind_named(""), std::nullopt);

    struct Case {
        WorldSize size;
        const char* name;
        GridSize grid;
    };
    const Case cases[] = {{WorldSize::small, "small", {1000, 200}},
                          {WorldSize::medium, "medium", {2000, 400}},
                          {WorldSize::large, "large", {4000, 800}}};
    ASSERT_EQ(world_sizes.size(), std::size(cases));
    for (const Case& c : cases) {
        EXPECT_EQ(size_name(c.size), c.name);
        EXPECT_EQ(size_named(c.name), c.size);
        EXPECT_EQ(grid_size_of(c.size), c.grid) << c.name;
    }
    EXPECT_EQ(size_named("huge"), std::nullopt);
    EXPECT_FALSE(rules_of(WorldKind::classic).sized);
    EXPECT_TRUE(rules_of(WorldKind::varied).sized);
}

// A classic world reads the rows it always read, pinned here by hand: the mining of each tile,
// the two pickaxes, the three recipes; nothing of the varied kind's is known to it.
TEST(WorldKinds, AClassicWorldReadsOnlyTheRowsItAlwaysRead) {
    struct Case {
        const char* tile;
        int frames;
        int power;
        const char* drop;
        Sound stroke;
    };
    const Case cases[] = {
        {"grass", 40, 0, "dirt", Sound::mine_tick_soft},
        {"dirt", 40, 0, "dirt", Sound::mine_tick_soft},
        {"wood", 80, 0, "wood", Sound::mine_tick_wood},
        {"raw_wood", 90, 0, "raw_wood", Sound::mine_tick_wood},
        {"leaf", 30, 0, "", Sound::mine_tick_soft},
        {"red_flower", 10, 0, "red_flower", Sound::mine_tick_soft},
        {"stone", 120, 1, "stone", Sound::mine_tick_hard},
        {"iron", 180, 2, "iron", Sound::mine_tick_hard},
    };
    std::vector<std::string_view> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        names.push_back(c.tile);
        const auto m = tile_mining(c.tile);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->frames, c.frames);
        EXPECT_EQ(m->power, c.power);
        EXPECT_EQ(m->drop, c.drop);
        EXPECT_EQ(m->stroke, c.stroke);
        // A better tool never mines faster, and a leaf never drops more.
        for (int power : every_power()) {
            EXPECT_EQ(mine_frames(WorldKind::classic, *m, power), c.frames) << power;
            for (double roll : {0.0, 0.5, 0.999}) {
                const auto drops = tile_drops(WorldKind::classic, c.tile, power, roll);
                const bool drops_own = *c.drop && power >= c.power;
                EXPECT_EQ(drops, drops_own ? std::vector<std::string_view>{c.drop}
                                           : std::vector<std::string_view>{});
            }
        }
    }
    EXPECT_EQ(tiles_of(WorldKind::classic), names);
    EXPECT_EQ(std::vector<std::string_view>(solid_tiles.begin(), solid_tiles.end()),
              (std::vector<std::string_view>{"grass", "dirt", "wood", "raw_wood", "leaf", "stone",
                                             "iron", "bedrock", "gold", "ruby", "sapling",
                                             "gold_block", "ruby_block"}))
        << "a classic world's own solid tiles, then every tile it holds as an unknown name";
    std::vector<std::string_view> items = names;
    items.insert(items.end(), {"wooden_picaxe", "stone_picaxe"});
    EXPECT_EQ(items_of(WorldKind::classic), items);
    EXPECT_EQ(item_power_of("wooden_picaxe"), 1);
    EXPECT_EQ(item_power_of("stone_picaxe"), 2);
    EXPECT_EQ(recipes_of(WorldKind::classic).size(), 3u);

    // The varied kind's tiles and items are names no catalogue holds, to a classic world.
    for (std::string_view tile : {"bedrock", "gold", "ruby", "sapling", "gold_block"}) {
        EXPECT_EQ(tile_mining(tile), std::nullopt) << tile;
        EXPECT_EQ(item_type_of(tile), std::nullopt) << tile;
        EXPECT_FALSE(is_tile_of(WorldKind::classic, tile)) << tile;
    }
    for (std::string_view tool : {"iron_picaxe", "gold_picaxe", "ruby_picaxe"}) {
        EXPECT_EQ(item_type_of(tool), std::nullopt) << tool;
        EXPECT_EQ(item_power_of(tool), 0) << tool;
    }
    EXPECT_EQ(weakest_tool_for(3), std::nullopt);
    EXPECT_EQ(power_refusal("gold", 0), "");
}

TEST(WorldKinds, AVariedWorldHasEveryClassicRowAndItsOwn) {
    const std::vector<std::string_view> classic = tiles_of(WorldKind::classic);
    const std::vector<std::string_view> varied = tiles_of(WorldKind::varied);
    EXPECT_TRUE(std::includes(varied.begin(), varied.end(), classic.begin(), classic.end()));
    for (std::string_view t : {"bedrock", "gold", "ruby", "sapling", "gold_block", "ruby_block"})
        EXPECT_TRUE(is_tile_of(WorldKind::varied, t)) << t;
    // Its recipes: the classic three first, as the crafting screen lists them, then its own.
    const std::vector<Recipe> recipes = recipes_of(WorldKind::varied);
    std::vector<std::string> outputs;
    for (const Recipe& r : recipes) outputs.push_back(r.result);
    EXPECT_EQ(outputs,
              (std::vector<std::string>{"wood", "wooden_picaxe", "stone_picaxe", "iron_picaxe",
                                        "gold_picaxe", "ruby_picaxe", "gold_block", "ruby_block"}));
    for (const Recipe& r : recipes) {
        EXPECT_TRUE(item_type_of(WorldKind::varied, r.result)) << r.result;
        for (const auto& [item, count] : r.needs)
            EXPECT_TRUE(item_type_of(WorldKind::varied, item)) << r.result << " needs " << item;
    }
    // The new ores make blocks to build with.
    for (const char* block : {"gold_block", "ruby_block"})
        EXPECT_EQ(item_type_of(WorldKind::varied, block), ItemType::block) << block;
    // Bedrock is solid and cannot be mined; a sapling is walked through, as a flower is.
    const SolidTiles solid(solid_tiles_of(WorldKind::varied));
    EXPECT_TRUE(solid.is_solid(tile::bedrock));
    EXPECT_EQ(tile_mining(WorldKind::varied, "bedrock"), std::nullopt);
    EXPECT_FALSE(solid.is_solid(tile::sapling));
    EXPECT_FALSE(solid.is_solid(tile::red_flower));
    EXPECT_TRUE(SolidTiles(solid_tiles).is_solid(tile::sapling)) << "unknown to a classic world";
}

TEST(WorldKinds, InAVariedWorldEachTierOfPickaxeMinesFasterThanTheLast) {
    // Stone at the hand's pace (it drops nothing then), then with each pickaxe.
    const auto stone = tile_mining(WorldKind::varied, "stone");
    ASSERT_TRUE(stone);
    const std::map<int, int> stone_frames = {{0, 120}, {1, 80}, {2, 60}, {3, 40}, {4, 30}, {5, 20}};
    for (const auto& [power, frames] : stone_frames)
        EXPECT_EQ(mine_frames(WorldKind::varied, *stone, power), frames) << power;
    // A power between or past the tools' is the strongest tool's within it.
    EXPECT_EQ(mine_frames(WorldKind::varied, *stone, 9), 20);
    EXPECT_EQ(mine_frames(WorldKind::varied, *stone, -1), 120);

    const std::vector<int> powers = every_power();
    for (std::string_view tile : tiles_of(WorldKind::varied)) {
        const auto m = tile_mining(WorldKind::varied, tile);
        if (!m) continue;
        SCOPED_TRACE(tile);
        EXPECT_EQ(mine_frames(WorldKind::varied, *m, 0), m->frames) << "the hand's own pace";
        for (std::size_t i = 1; i < powers.size(); ++i)
            EXPECT_LT(mine_frames(WorldKind::varied, *m, powers[i]),
                      mine_frames(WorldKind::varied, *m, powers[i - 1]))
                << "power " << powers[i];
        EXPECT_GE(mine_frames(WorldKind::varied, *m, powers.back()), 1);
    }
}

TEST(WorldKinds, InAVariedWorldEachNewOreNeedsTheTierBelowIt) {
    struct Case {
        const char* tile;
        const char* tool;  // nullptr: the hand
        bool drops;
        const char* told;  // when it does not
    };
    const Case cases[] = {
        {"stone", nullptr, false, "Stone needs a wooden pickaxe to drop"},
        {"iron", "wooden_picaxe", false, "Iron needs a stone pickaxe to drop"},
        {"iron", "stone_picaxe", true, ""},
        {"gold", "stone_picaxe", false, "Gold needs an iron pickaxe to drop"},
        {"gold", "iron_picaxe", true, ""},
        {"ruby", "iron_picaxe", false, "Ruby needs a gold pickaxe to drop"},
        {"ruby", "gold_picaxe", true, ""},
        {"ruby", "ruby_picaxe", true, ""},
        {"gold_block", "wooden_picaxe", true, ""},
        {"gold_block", nullptr, false, "Gold block needs a wooden pickaxe to drop"},
    };
    for (const Case& c : cases) {
        const int power = c.tool ? item_power_of(WorldKind::varied, c.tool) : 0;
        SCOPED_TRACE(std::string(c.tile) + " with " + (c.tool ? c.tool : "the hand"));
        const auto drops = tile_drops(WorldKind::varied, c.tile, power, 0.5);
        EXPECT_EQ(drops, c.drops ? std::vector<std::string_view>{c.tile}
                                 : std::vector<std::string_view>{});
        EXPECT_EQ(power_refusal(WorldKind::varied, c.tile, power), c.told);
    }
    // Each ore below iron needs the pickaxe made of the ore above it.
    const std::vector<std::pair<const char*, const char*>> ladder = {{"gold", "iron_picaxe"},
                                                                     {"ruby", "gold_picaxe"}};
    for (const auto& [ore, tool] : ladder) {
        EXPECT_EQ(weakest_tool_for(WorldKind::varied, tile_mining(WorldKind::varied, ore)->power),
                  tool)
            << ore;
    }
}

// From bare hands, what the tiles of a varied world drop and its recipes make climbs the whole
// ladder: every tool is made, and every tile yields its drop, each ore only once the pickaxe
// below it is in hand.
TEST(WorldKinds, AVariedWorldsLadderIsClimbedFromBareHands) {
    std::set<std::string> held;
    int power = 0;
    std::vector<std::string> order;  // tools, as they are first made
    for (bool grew = true; grew;) {
        grew = false;
        for (std::string_view tile : tiles_of(WorldKind::varied))
            for (std::string_view drop : tile_drops(WorldKind::varied, tile, power, 0.0))
                grew = held.insert(std::string(drop)).second || grew;
        for (const Recipe& r : recipes_of(WorldKind::varied)) {
            const bool can = std::all_of(r.needs.begin(), r.needs.end(),
                                         [&](const auto& need) { return held.count(need.first); });
            if (!can || !held.insert(r.result).second) continue;
            grew = true;
            if (item_type_of(WorldKind::varied, r.result) == ItemType::tool) {
                order.push_back(r.result);
                power = std::max(power, item_power_of(WorldKind::varied, r.result));
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"wooden_picaxe", "stone_picaxe", "iron_picaxe",
                                               "gold_picaxe", "ruby_picaxe"}));
    for (std::string_view tile : tiles_of(WorldKind::varied)) {
        const auto m = tile_mining(WorldKind::varied, tile);
        if (m && !m->drop.empty()) {
            EXPECT_TRUE(held.count(std::string(m->drop))) << tile;
        }
    }
    EXPECT_TRUE(held.count("sapling"));
}

TEST(WorldKinds, InAVariedWorldALeafSometimesDropsASapling) {
    struct Case {
        double roll;
        bool sapling;
    };
    for (const Case c :
         {Case{0.0, true}, Case{0.1999, true}, Case{0.2, false}, Case{0.99, false}}) {
        const auto drops = tile_drops(WorldKind::varied, "leaf", 0, c.roll);
        EXPECT_EQ(drops, c.sapling ? std::vector<std::string_view>{"sapling"}
                                   : std::vector<std::string_view>{})
            << c.roll;
        EXPECT_TRUE(tile_drops(WorldKind::classic, "leaf", 5, c.roll).empty()) << c.roll;
    }
    // One break in five, whatever is selected.
    int saplings = 0;
    for (int i = 0; i < 1000; ++i)
        saplings +=
            static_cast<int>(tile_drops(WorldKind::varied, "leaf", i % 6, i / 1000.0).size());
    EXPECT_EQ(saplings, 200);
    // A sapling is a block: it can be placed again.
    EXPECT_EQ(item_type_of(WorldKind::varied, "sapling"), ItemType::block);
}

TEST(WorldKinds, TheBarAndTheCraftingScreenFollowTheKind) {
    const ItemCounts items{{"ruby_picaxe", 1}, {"gold", 2}};
    Hotbar bar(items, {800, 600}, assets().images.item_images);
    struct Case {
        WorldKind kind;
        int power;
        std::optional<ItemType> gold;
        std::size_t recipes;
    };
    for (const Case& c : {Case{WorldKind::classic, 0, std::nullopt, 3},
                          Case{WorldKind::varied, 5, ItemType::block, 8}}) {
        SCOPED_TRACE(kind_name(c.kind));
        bar.reset(items, {800, 600}, c.kind);
        bar.selected_item = "ruby_picaxe";
        bar.update_mine_power();
        EXPECT_EQ(bar.mine_power, c.power);
        bar.selected_item = "gold";
        bar.update_item_type();
        EXPECT_EQ(bar.selected_item_type, c.gold);

        CraftMenu menu(assets().images.item_images, c.kind);
        EXPECT_EQ(menu.crafts.size(), c.recipes);
        menu.reset(WorldKind::classic);
        EXPECT_EQ(menu.crafts.size(), 3u) << "a classic world's recipes again";
    }
    // Reset with no kind is a classic world's bar.
    bar.reset(items, {800, 600});
    EXPECT_EQ(bar.kind, WorldKind::classic);
}

// A tile of another kind is drawn as a name no catalogue holds: with the placeholder.
TEST(WorldKinds, TheMapDrawsATileOfAnotherKindAsAnUnknownOne) {
    TileGrid grid(2, 1);
    grid.set(0, 0, "gold");
    grid.set(1, 0, "stone");
    for (WorldKind kind : world_kinds) {
        SCOPED_TRACE(kind_name(kind));
        TileMap map(grid, 32, SolidTiles(solid_tiles_of(kind)), assets().images.tile_images, kind);
        map.update_see_tiles({800, 600}, 0, 0);
        const std::unique_ptr<Canvas> canvas = make_canvas();
        map.draw(*canvas, 0, 0);
        const auto& calls = static_cast<const RecordingCanvas&>(*canvas).calls();
        ASSERT_EQ(calls.size(), 2u);
        const Image gold = assets().images.tile_images.find("gold")->scaled(32, 32);
        const Image stone = assets().images.tile_images.find("stone")->scaled(32, 32);
        EXPECT_EQ(same_pixels(*calls[0].image, gold), kind == WorldKind::varied);
        EXPECT_EQ(same_pixels(*calls[0].image, make_placeholder(32, 32)),
                  kind == WorldKind::classic);
        EXPECT_TRUE(same_pixels(*calls[1].image, stone));
    }
}

// In a varied world the air under the ground is drawn over a wall of dark rock, the air above it
// is the sky (nothing drawn); the ground is found again when a cell is mined or placed. A
// classic world draws nothing for air anywhere.
TEST(WorldKinds, AVariedWorldsCavesAreDrawnOverRock) {
    // Column 0: grass over a cave two cells high over stone. Column 1: a tree's leaf over a
    // flower on grass (plants are not ground), with a hollow under the grass.
    const TileGrid grid = grid_of({{"air", "leaf"},
                                   {"grass", "red_flower"},
                                   {"air", "grass"},
                                   {"air", "air"},
                                   {"stone", "stone"}});
    const auto drawn_air = [](const TileMap& map) {
        const std::unique_ptr<Canvas> canvas = make_canvas();
        map.draw(*canvas, 0, 0);
        std::set<std::pair<int, int>> cells;
        for (const DrawCall& c : static_cast<const RecordingCanvas&>(*canvas).calls())
            if (map.see_tiles.id(c.rect.x / 32, c.rect.y / 32) == tile::air)
                cells.emplace(c.rect.x / 32, c.rect.y / 32);
        return cells;
    };
    using Cells = std::set<std::pair<int, int>>;
    TileMap classic(grid, 32, SolidTiles(solid_tiles), assets().images.tile_images);
    classic.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(classic), Cells{});

    TileMap varied(grid, 32, SolidTiles(solid_tiles_of(WorldKind::varied)),
                   assets().images.tile_images, WorldKind::varied);
    varied.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(varied), (Cells{{0, 2}, {0, 3}, {1, 3}}));
    // Each is the stone, darker.
    const std::unique_ptr<Canvas> canvas = make_canvas();
    varied.draw(*canvas, 0, 0);
    const Image stone = assets().images.tile_images.find("stone")->scaled(32, 32);
    for (const DrawCall& c : static_cast<const RecordingCanvas&>(*canvas).calls()) {
        if (varied.see_tiles.id(c.rect.x / 32, c.rect.y / 32) != tile::air) continue;
        ASSERT_EQ(c.kind, DrawCall::Kind::image);
        const std::uint32_t lit = stone.pixel(5, 5), dark = c.image->pixel(5, 5);
        EXPECT_EQ(dark >> 24, lit >> 24);
        EXPECT_EQ((dark >> 16 & 0xFF), (lit >> 16 & 0xFF) * 2 / 5);
    }

    // The grass of column 0 mined: its hole opens to the sky, down to the stone.
    varied.place_block(0, 1, "air");
    varied.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(varied), (Cells{{1, 3}}));
    // A block placed over it roofs it again.
    varied.place_block(0, 0, "dirt");
    varied.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(varied), (Cells{{0, 1}, {0, 2}, {0, 3}, {1, 3}}));
    // Entering another world finds its ground anew.
    varied.reset(grid, 32, SolidTiles(solid_tiles_of(WorldKind::varied)), WorldKind::varied);
    varied.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(varied), (Cells{{0, 2}, {0, 3}, {1, 3}}));
    varied.reset(grid, 32, SolidTiles(solid_tiles));
    varied.update_see_tiles({800, 600}, 0, 0);
    EXPECT_EQ(drawn_air(varied), Cells{}) << "a classic world again";
}
