// SPDX-License-Identifier: GPL-3.0-or-later
// Playing a varied world: entering one reads its kind from its info file, and its tiles then
// take the selected tier's time, drop by the tier they need, sometimes drop a chance item, the
// bedrock never breaks, and a sapling planted grows after its frames of play, across a save.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/generate_varied.h"
#include "core/world_info.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {

constexpr const char* varied_info = R"({"kind": "varied"})";

std::string_view cell(const Session& s, Point c) {
    return s.game->world.tilemap.map.name(c.x, c.y);
}

// Enters world "w" of the varied kind with every one of its tiles (every_tile_cell) and the
// items text, the player at rest on the grass as enter_standing puts it.
void enter_varied(Session& s, const std::string& items_json) {
    s.enter("w", world_with_every_tile(WorldKind::varied), items_json, varied_info);
    s.game->world.player.rect.y = 224;
    s.frame();
}

// Presses on the tile at `at` and holds the button until it breaks: the frames after the press
// it took, or -1 when it did not break within `limit` frames.
int frames_to_break(Session& s, Point at, int limit = 400) {
    const Point p = cell_point(at.x, at.y);
    s.frame({press_cell(at.x, at.y)}, left_held_at(p.x, p.y));
    for (int n = 1; n <= limit; ++n) {
        s.frame({}, left_held_at(p.x, p.y));
        if (cell(s, at) == "air") return n;
    }
    return -1;
}

}  // namespace

TEST(VariedPlay, EachTierMinesInItsTimeAndDropsWhatItsPowerAllows) {
    struct Case {
        const char* selected;  // the slot of the items text below; nullptr: the hand
        const char* tile;
        int frames;          // the frames from the press to the break
        const char* drop;    // nullptr: nothing
        const char* notice;  // what the band above the bar tells; nullptr: nothing
    };
    // The hand at speed 100, the pickaxes at 150, 200, 300, 400 and 600: a tile takes its own
    // frames times 100 over the speed, rounded up.
    const Case cases[] = {
        {nullptr, "dirt", 40, "dirt", nullptr},
        {nullptr, "stone", 120, nullptr, "Stone needs a wooden pickaxe to drop"},
        {"wooden_picaxe", "stone", 80, "stone", nullptr},
        {"wooden_picaxe", "dirt", 27, "dirt", nullptr},
        {"stone_picaxe", "stone", 60, "stone", nullptr},
        {"stone_picaxe", "iron", 90, "iron", nullptr},
        {"stone_picaxe", "gold", 120, nullptr, "Gold needs an iron pickaxe to drop"},
        {"iron_picaxe", "gold", 80, "gold", nullptr},
        {"iron_picaxe", "ruby", 100, nullptr, "Ruby needs a gold pickaxe to drop"},
        {"gold_picaxe", "ruby", 75, "ruby", nullptr},
        {"ruby_picaxe", "ruby", 50, "ruby", nullptr},
        {"ruby_picaxe", "gold_block", 25, "gold_block", nullptr},
        {"dirt", "iron", 180, nullptr, "Iron needs a stone pickaxe to drop"},
    };
    const std::vector<std::string> order{"wooden_picaxe", "stone_picaxe", "iron_picaxe",
                                         "gold_picaxe",   "ruby_picaxe",  "dirt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected ? c.selected : "hand") + " on " + c.tile);
        Session s;
        enter_varied(s, R"({"wooden_picaxe": 1, "stone_picaxe": 1, "iron_picaxe": 1,
                            "gold_picaxe": 1, "ruby_picaxe": 1, "dirt": 1})");
        if (c.selected) {
            const auto slot = std::find(order.begin(), order.end(), c.selected) - order.begin();
            s.frame({press_slot(static_cast<int>(slot))});
            ASSERT_EQ(s.game->world.hotbar.selected_item, c.selected);
        }
        const ItemCounts before = s.game->world.hotbar.items;
        const Point at = every_tile_cell(c.tile, WorldKind::varied);
        EXPECT_EQ(frames_to_break(s, at), c.frames);
        ItemCounts expected = before;
        if (c.drop) expected.add(c.drop, 1);
        EXPECT_EQ(s.game->world.hotbar.items, expected);
        EXPECT_EQ(s.game->world_screen.mining_refusal.text(), c.notice ? c.notice : "");
    }
}

TEST(VariedPlay, BedrockNeverBreaksNorIsOutlined) {
    Session s;
    enter_varied(s, R"({"ruby_picaxe": 1})");
    s.frame({press_slot(0)});
    const Point at = every_tile_cell("bedrock", WorldKind::varied);
    EXPECT_EQ(frames_to_break(s, at, 2000), -1);
    EXPECT_FALSE(s.game->world_screen.mining);
    const Point p = cell_point(at.x, at.y);
    EXPECT_FALSE(s.game->world_screen.cell_to_act_on(p.x, p.y));
    // The generator's bottom row is bedrock from side to side: nothing there can be mined.
    const TileGrid g = generate_varied(WorldSize::small, 7);
    for (int x = 0; x < g.cols(); ++x)
        ASSERT_FALSE(tile_mining(WorldKind::varied, g.name(x, g.rows() - 1))) << "column " << x;
}

TEST(VariedPlay, LeavesDropASaplingWhenTheRollFallsWithinItsChance) {
    struct Case {
        WorldKind kind;
        double roll;
        bool sapling;
        int rolls_drawn;
    };
    const Case cases[] = {
        {WorldKind::varied, 0.0, true, 1},
        {WorldKind::varied, 0.19, true, 1},
        {WorldKind::varied, 0.2, false, 1},
        {WorldKind::varied, 0.99, false, 1},
        // A classic world has no chance drops and draws no number for them.
        {WorldKind::classic, 0.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kind_name(c.kind)) + " at " + std::to_string(c.roll));
        Session s;
        s.enter("w", world_with_every_tile(c.kind), "",
                c.kind == WorldKind::varied ? varied_info : "");
        s.game->world.player.rect.y = 224;
        s.frame();
        int drawn = 0;
        s.roll = [&] {
            ++drawn;
            return c.roll;
        };
        EXPECT_EQ(frames_to_break(s, every_tile_cell("leaf", c.kind)), 30);
        EXPECT_EQ(s.game->world.hotbar.items.get("sapling"), c.sapling ? 1 : 0);
        EXPECT_EQ(drawn, c.rolls_drawn);
        EXPECT_EQ(s.game->world_screen.mining_refusal.text(), "");
    }
}

TEST(VariedPlay, APlantedSaplingGrowsAfterItsFramesOfPlayAcrossASave) {
    const int half = sapling_grow_frames / 2;
    Session s;
    enter_varied(s, R"({"sapling": 2})");
    s.frame({press_slot(0)});
    ASSERT_EQ(s.game->world.hotbar.selected_item, "sapling");
    // Column 6 stands clear of the tiles of the test world and of the player.
    const Point at{6, 9};
    s.frame({press_cell(at.x, at.y)});
    ASSERT_EQ(cell(s, at), "sapling");
    ASSERT_EQ(s.game->world.saplings(), (std::vector<SaplingWait>{{6, 9, sapling_grow_frames}}));
    s.frames(half);
    // A paused frame is no frame of play.
    s.frame({Event::key_down(Key::escape)});
    ASSERT_TRUE(s.game->menu_open());
    s.frames(100);
    EXPECT_EQ(s.game->world.saplings().at(0).frames_left, sapling_grow_frames - half);

    // Saved and entered again: the wait goes on where it was.
    ASSERT_TRUE(s.game->return_to_worlds());
    const auto info = nlohmann::json::parse(s.dir.read("world_info/w.json"));
    EXPECT_EQ(
        info["saplings"],
        nlohmann::json::parse("[[6, 9, " + std::to_string(sapling_grow_frames - half) + "]]"));
    ASSERT_TRUE(s.game->enter_world("w"));
    s.roll = [] { return 0.0; };  // the shortest trunk: four rows
    s.frames(sapling_grow_frames - half - 1);
    EXPECT_EQ(cell(s, at), "sapling") << "grew a frame early";
    s.frame();
    for (int y = at.y; y > at.y - 4; --y) EXPECT_EQ(cell(s, {at.x, y}), "raw_wood") << "row " << y;
    EXPECT_EQ(cell(s, {at.x, at.y - 4}), "leaf");
    EXPECT_TRUE(s.game->world.saplings().empty());
    EXPECT_TRUE(s.game->unsaved_changes()) << "a tree grown is a change to save";
}

TEST(VariedPlay, ASaplingMinedOrWithoutRoomWaitsNoMoreOrAgain) {
    Session s;
    enter_varied(s, R"({"sapling": 2, "stone": 1})");
    s.frame({press_slot(0)});
    const Point mined{6, 9};
    s.frame({press_cell(mined.x, mined.y)});
    ASSERT_EQ(s.game->world.saplings().size(), 1u);
    EXPECT_EQ(frames_to_break(s, mined), 10);
    EXPECT_TRUE(s.game->world.saplings().empty()) << "a sapling mined still waits";

    // A sapling under a stone has no room: at its time it waits as long again.
    s.frame({press_slot(0)});
    const Point under{7, 9};
    s.frame({press_cell(under.x, under.y)});
    s.frame({press_slot(1)});
    ASSERT_EQ(s.game->world.hotbar.selected_item, "stone");
    s.frame({press_cell(under.x, under.y - 2)});
    ASSERT_EQ(cell(s, {under.x, under.y - 2}), "stone");
    s.frames(sapling_grow_frames);
    EXPECT_EQ(cell(s, under), "sapling");
    EXPECT_EQ(s.game->world.saplings(),
              (std::vector<SaplingWait>{{under.x, under.y, sapling_grow_frames - 2}}));
}

TEST(VariedPlay, TheInfoFileKeepsSaplingsOrRefusesThemWhole) {
    struct Case {
        const char* saplings;  // the value of "saplings"
        bool taken;
    };
    const Case cases[] = {
        {"[]", true},
        {"[[1, 2, 3], [4, 5, 0]]", true},
        {"[[1, 2]]", false},
        {"[[1, 2, -3]]", false},
        {"[[1, 2, 3.5]]", false},
        {"[[1, 2, \"3\"]]", false},
        {"{\"x\": 1}", false},
        {"[[1, 2, 3], 4]", false},
        {"[[1, 2, 3, 4]]", false},
        {"[[1, 2, 4294967296]]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saplings);
        std::string error, refused;
        const auto info = parse_info(
            std::string(R"({"kind": "varied", "saplings": )") + c.saplings + "}", error, refused);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->kind, "varied");
        EXPECT_EQ(refused.empty(), c.taken) << refused;
        if (!c.taken) {
            EXPECT_TRUE(info->saplings.empty());
        }
        // Never kept as a key of another game's: it is this game's own.
        EXPECT_TRUE(info->other_keys.empty());
    }
    // As many as may wait are written and read back; the info file stays within its limit.
    WorldInfo full;
    full.kind = "varied";
    for (std::size_t i = 0; i < max_saplings; ++i)
        full.saplings.push_back({3999, 799 - static_cast<int>(i), sapling_grow_frames});
    const std::string text = info_to_json(full);
    EXPECT_LE(text.size(), max_info_file_bytes);
    std::string error, refused;
    const auto back = parse_info(text, error, refused);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(refused, "");
    EXPECT_EQ(*back, full);
    // No sapling, no key: a classic world's file is written as it always was.
    EXPECT_EQ(info_to_json(WorldInfo{}).find("saplings"), std::string::npos);
}

TEST(VariedPlay, AWorldOfAKindThisGameDoesNotKnowIsNotEntered) {
    Session s;
    s.dir.write("worlds/w.json", grid_to_json(flat_world()));
    s.dir.write("world_info/w.json", R"({"kind": "floating"})");
    EXPECT_FALSE(s.game->enter_world("w"));
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_NE(s.store.last_error.find("world_info/w.json: \"kind\" is \"floating\", a kind of "
                                      "world this game does not know"),
              std::string::npos)
        << s.store.last_error;
    // The files stay as they were.
    EXPECT_EQ(s.dir.read("world_info/w.json"), R"({"kind": "floating"})");
}

TEST(VariedPlay, EnteringResetsTheMapBarAndCraftingWithTheKind) {
    Session s;
    enter_varied(s, R"({"gold_block": 1})");
    EXPECT_EQ(s.game->world.kind, WorldKind::varied);
    EXPECT_EQ(s.game->world.tilemap.kind, WorldKind::varied);
    EXPECT_EQ(s.game->world.hotbar.kind, WorldKind::varied);
    EXPECT_EQ(s.game->crafting.menu.crafts.size(), recipes_of(WorldKind::varied).size());
    // A block of the kind's own is placed.
    s.frame({press_slot(0)});
    s.frame({press_cell(6, 9)});
    EXPECT_EQ(cell(s, {6, 9}), "gold_block");
    // Back to a classic world: its three recipes, and the varied block is no block there.
    ASSERT_TRUE(s.game->return_to_worlds());
    s.enter("c", flat_world(), R"({"gold_block": 1})");
    EXPECT_EQ(s.game->world.kind, WorldKind::classic);
    EXPECT_EQ(s.game->crafting.menu.crafts.size(), 3u);
    s.game->world.player.rect.y = 224;
    s.frame();
    s.frame({press_slot(0)});
    s.frame({press_cell(6, 9)});
    EXPECT_EQ(cell(s, {6, 9}), "air");
}
