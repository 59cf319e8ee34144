// SPDX-License-Identifier: GPL-3.0-or-later
// Mining and placing on the world screen: each tile's time and drop, the mine power a drop
// needs, releases, and where a block may be placed with what selected.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {

std::string_view cell(const Session& s, int x, int y) {
    return s.game->tilemap.map.name(x, y);
}
}  // namespace

TEST(Mining, EachTileBreaksInItsTimesFrameAndDropsItsItem) {
    Session s;
    // The strongest pickaxe, so that every drop is due.
    enter_standing(s, R"({"stone_picaxe": 1})", world_with_every_tile());
    s.frame({press_slot(0)});
    ASSERT_EQ(s.game->hotbar.mine_power, 2);
    TileGrid expected_grid = flat_world();
    for (std::string_view tile : tiles_of(WorldKind::classic)) {
        SCOPED_TRACE(tile);
        // Each tile's time and drop as the content table gives them.
        const auto mining = tile_mining(tile);
        ASSERT_TRUE(mining) << "every tile of a classic world but air can be mined";
        const auto [x, y] = every_tile_cell(tile);
        const ItemCounts before = s.game->hotbar.items;
        s.frame({press_cell(x, y)});  // the frame of the press
        ASSERT_TRUE(s.game->mineing);
        s.frames(mining->frames - 1);
        EXPECT_EQ(cell(s, x, y), tile) << "broke a frame early";
        EXPECT_EQ(s.game->hotbar.items, before);
        s.frame();
        EXPECT_EQ(cell(s, x, y), "air") << "did not break in frame " << mining->frames;
        EXPECT_FALSE(s.game->mineing);
        ItemCounts expected = before;
        if (!mining->drop.empty()) expected.add(mining->drop, 1);
        EXPECT_EQ(s.game->hotbar.items, expected);
        // The hole is drawn in the frame it was made: the sky shows there (its pixels:
        // mining_drawing_test.cpp).
        const Point p = cell_point(x, y);
        const auto top = top_call_at(s.recording(), p.x, p.y);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->kind, DrawCall::Kind::fill) << describe(*top);
        EXPECT_EQ(rgb(top->colour), sky);
        expected_grid.set(x, y, "air");
    }
    // Nothing else of the world changed.
    EXPECT_EQ(s.game->tilemap.map, expected_grid);
}

TEST(Mining, StoneAndIronYieldOnlyToAStrongEnoughPickaxe) {
    struct Case {
        const char* selected;  // nullptr: nothing
        bool stone_drops;
        bool iron_drops;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"wooden_picaxe", true, false}, {"stone_picaxe", true, true},
        {"dirt", false, false},  {"mystery", false, false},  // a name no catalogue holds gives no
                                                             // power
    };
    for (const Case& c : cases) {
        const std::string what = c.selected ? c.selected : "nothing";
        Session s;
        enter_standing(s, R"({"wooden_picaxe": 1, "stone_picaxe": 1, "dirt": 1, "mystery": 1})",
                       world_with_every_tile());
        const std::vector<std::string> order{"wooden_picaxe", "stone_picaxe", "dirt", "mystery"};
        if (c.selected) {
            const int slot =
                static_cast<int>(std::find(order.begin(), order.end(), c.selected) - order.begin());
            s.frame({press_slot(slot)});
            ASSERT_EQ(s.game->hotbar.selected_item, c.selected);
        }
        const ItemCounts before = s.game->hotbar.items;
        for (const char* tile : {"stone", "iron"}) {
            s.frame({press_cell(every_tile_cell(tile).x, every_tile_cell(tile).y)});
            s.frames(tile_mining(tile)->frames);
            // Too little power still removes the tile.
            EXPECT_EQ(cell(s, every_tile_cell(tile).x, every_tile_cell(tile).y), "air")
                << what << " " << tile;
        }
        EXPECT_EQ(s.game->hotbar.items.get("stone"), c.stone_drops ? 1 : 0) << what;
        EXPECT_EQ(s.game->hotbar.items.get("iron"), c.iron_drops ? 1 : 0) << what;
        EXPECT_EQ(s.game->hotbar.items.size(), before.size() + c.stone_drops + c.iron_drops)
            << what;
    }
}

TEST(Mining, ThePowerAtTheBreakCountsNotThePowerAtThePress) {
    Session s;
    enter_standing(s, R"({"stone_picaxe": 1})", world_with_every_tile());
    s.frame({press_cell(every_tile_cell("stone").x, every_tile_cell("stone").y)});
    s.frames(50);
    // Selecting a slot is a press the bar takes: the mining goes on.
    s.frame({press_slot(0)});
    EXPECT_TRUE(s.game->mineing);
    s.frames(120 - 51);
    EXPECT_EQ(cell(s, every_tile_cell("stone").x, every_tile_cell("stone").y), "air");
    EXPECT_EQ(s.game->hotbar.items.get("stone"), 1);
}

TEST(Mining, AReleaseLeavesTheTileAndTheNextPressStartsOver) {
    Session s;
    enter_standing(s, "", world_with_every_tile());
    const auto [x, y] = every_tile_cell("stone");
    s.frame({press_cell(x, y)});
    s.frames(100);
    // Any button, anywhere.
    s.frame({Event::mouse_up(5, 5, 3)});
    EXPECT_FALSE(s.game->mineing);
    s.frames(200);
    EXPECT_EQ(cell(s, x, y), "stone");

    s.frame({press_cell(x, y)});
    s.frames(119);
    EXPECT_EQ(cell(s, x, y), "stone") << "the second press did not start over";
    s.frame();
    EXPECT_EQ(cell(s, x, y), "air");
}

TEST(Mining, APressAndItsReleaseInOneFrameMineNothing) {
    Session s;
    enter_standing(s, "", world_with_every_tile());
    const auto [x, y] = every_tile_cell("red_flower");
    const Point p = cell_point(x, y);
    s.frame({Event::mouse_down(p.x, p.y), Event::mouse_up(p.x, p.y)});
    s.frames(30);
    EXPECT_EQ(cell(s, x, y), "red_flower");
}

TEST(Mining, ANewPressReplacesTheTileBeingMined) {
    Session s;
    enter_standing(s, "", world_with_every_tile());
    s.frame({press_cell(every_tile_cell("iron").x, every_tile_cell("iron").y)});
    s.frames(5);
    s.frame({press_cell(every_tile_cell("red_flower").x, every_tile_cell("red_flower").y)});
    s.frames(9);
    EXPECT_EQ(cell(s, every_tile_cell("red_flower").x, every_tile_cell("red_flower").y),
              "red_flower");
    s.frame();
    EXPECT_EQ(cell(s, every_tile_cell("red_flower").x, every_tile_cell("red_flower").y), "air");
    s.frames(200);
    EXPECT_EQ(cell(s, every_tile_cell("iron").x, every_tile_cell("iron").y), "iron");
}

TEST(Mining, MovingThePointerOrWalkingKeepsTheTileBeingMined) {
    Session s;
    enter_standing(s);
    s.frame({press_cell(2, 10)});  // grass, 40 frames, left of the player
    HeldInput held;
    held.right = true;
    held.mouse_left = true;
    for (int i = 0; i < 39; ++i) {
        held.mouse_x = 100 + 13 * i;
        held.mouse_y = 300 + (i % 7) * 20;
        s.frame({}, held);
    }
    ASSERT_GT(s.game->player.rect.x, 128 + 100) << "the player did not walk";
    EXPECT_EQ(cell(s, 2, 10), "grass");
    s.frame({}, held);
    EXPECT_EQ(cell(s, 2, 10), "air");
    TileGrid expected = flat_world();
    expected.set(2, 10, "air");
    EXPECT_EQ(s.game->tilemap.map, expected) << "a tile other than the pressed one changed";
    EXPECT_EQ(s.game->hotbar.items, (ItemCounts{{"dirt", 1}}));
}

TEST(Mining, PressesOutsideTheGridOrOnUnknownTilesDoNothing) {
    TileGrid grid = world_with_every_tile();
    grid.set(3, 10, "marble");  // from a world file; no catalogue holds it
    Session s;
    enter_standing(s, R"({"dirt": 3})", grid);
    s.frame({press_slot(0)});
    // Left of column 0 and above row 0 is sky outside the grid: nothing to mine or place on.
    s.frame({Event::mouse_down(100, 300), Event::mouse_down(300, 10), press_cell(3, 10)});
    EXPECT_FALSE(s.game->mineing);
    s.frames(200);
    EXPECT_EQ(s.game->tilemap.map, grid);
    EXPECT_EQ(s.game->hotbar.items, (ItemCounts{{"dirt", 3}}));
}

TEST(Placing, ABlockOverlappingThePlayerIsRefusedAndOneBesideItIsPlaced) {
    // The player's rectangle is (128, 224, 48, 96): columns 4 and 5 of rows 7 to 9.
    struct Case {
        int x, y;
        bool placed;
    };
    const Case cases[] = {
        {4, 7, false}, {5, 9, false}, {4, 9, false}, {5, 8, false},
        {6, 9, true},  {3, 8, true},  {4, 6, true},  {6, 6, true},  // touching is not overlapping
        {12, 3, true},                                              // reach is not limited
    };
    for (const Case& c : cases) {
        Session s;
        enter_standing(s, R"({"stone": 2, "dirt": 5})");
        s.frame({press_slot(1)});
        s.frame({press_cell(c.x, c.y)});
        EXPECT_EQ(cell(s, c.x, c.y), c.placed ? "dirt" : "air") << c.x << "," << c.y;
        EXPECT_EQ(s.game->hotbar.items.get("dirt"), c.placed ? 4 : 5) << c.x << "," << c.y;
        EXPECT_FALSE(s.game->mineing);
        if (c.placed) {
            // Drawn in the same frame, in its cell (its pixels: mining_drawing_test.cpp).
            const Image dirt = assets().images.tile_images.find("dirt")->scaled(32, 32);
            const Point p = cell_point(c.x, c.y);
            const auto top = top_call_at(s.recording(), p.x, p.y);
            ASSERT_TRUE(top && top->kind == DrawCall::Kind::image) << c.x << "," << c.y;
            EXPECT_EQ(top->rect, (Rect{p.x - 16, p.y - 16, 32, 32}));
            EXPECT_TRUE(same_pixels(*top->image, dirt)) << c.x << "," << c.y;
        }
    }
}

TEST(Placing, NothingIsPlacedWithoutABlockSelected) {
    struct Case {
        const char* what;
        int slot;  // -1: nothing selected
    };
    const Case cases[] = {{"nothing", -1}, {"a tool", 0}, {"an item no catalogue holds", 1}};
    for (const Case& c : cases) {
        Session s;
        enter_standing(s, R"({"wooden_picaxe": 1, "mystery": 4, "dirt": 1})");
        if (c.slot >= 0) s.frame({press_slot(c.slot)});
        const ItemCounts before = s.game->hotbar.items;
        s.frame({press_cell(7, 9), press_cell(8, 5)});
        // Left Ctrl over the unknown item's slot: its tooltip is drawn too.
        HeldInput ctrl;
        ctrl.left_ctrl = true;
        ctrl.mouse_x = 20 + 70 + 10;
        ctrl.mouse_y = 520;
        s.frames(2, ctrl);
        EXPECT_EQ(s.game->tilemap.map, flat_world()) << c.what;
        EXPECT_EQ(s.game->hotbar.items, before) << c.what;
        // The unknown item shows in its slot as the placeholder picture (its pixels:
        // mining_drawing_test.cpp).
        const auto top = top_call_at(s.recording(), 90 + 32, 510 + 10);
        ASSERT_TRUE(top && top->kind == DrawCall::Kind::image) << c.what;
        EXPECT_EQ(top->rect, (Rect{90, 510, 64, 64})) << c.what;
        EXPECT_TRUE(same_pixels(*top->image, make_placeholder(64, 64))) << c.what;
    }
}

TEST(Placing, TheLastBlockClearsTheSelectionAndTheNextPressPlacesNothing) {
    Session s;
    enter_standing(s, R"({"dirt": 1, "stone": 2})");
    s.frame({press_slot(0)});
    s.frame({press_cell(7, 9)});
    EXPECT_EQ(cell(s, 7, 9), "dirt");
    EXPECT_FALSE(s.game->hotbar.selected_item);
    EXPECT_FALSE(s.game->hotbar.selected_item_type);
    // Gone from the bar in the frame it ran out; stone moves to slot 0.
    EXPECT_EQ(s.game->hotbar.items, (ItemCounts{{"stone", 2}}));
    s.frame({press_cell(8, 9)});
    EXPECT_EQ(cell(s, 8, 9), "air");
    EXPECT_EQ(s.game->hotbar.items, (ItemCounts{{"stone", 2}}));
}

TEST(Placing, TwoPressesInOneFramePlaceOnlyWhatTheInventoryHolds) {
    {
        // The second press comes after the selection was cleared.
        Session s;
        enter_standing(s, R"({"dirt": 1})");
        s.frame({press_slot(0)});
        s.frame({press_cell(7, 9), press_cell(8, 9)});
        EXPECT_EQ(cell(s, 7, 9), "dirt");
        EXPECT_EQ(cell(s, 8, 9), "air");
        EXPECT_TRUE(s.game->hotbar.items.empty());
    }
    {
        // The same cell twice: the window still shows air there, but one block fills it.
        Session s;
        enter_standing(s, R"({"dirt": 5})");
        s.frame({press_slot(0)});
        s.frame({press_cell(7, 9), press_cell(7, 9)});
        EXPECT_EQ(cell(s, 7, 9), "dirt");
        EXPECT_EQ(s.game->hotbar.items.get("dirt"), 4);
    }
    {
        // A tool chosen earlier in the same frame is never written into the world.
        Session s;
        enter_standing(s, R"({"dirt": 5, "wooden_picaxe": 1})");
        s.frame({press_slot(0)});
        s.frame({press_slot(1), press_cell(7, 9)});
        EXPECT_EQ(cell(s, 7, 9), "air");
        EXPECT_EQ(s.game->hotbar.items.get("dirt"), 5);
        EXPECT_EQ(s.game->hotbar.items.get("wooden_picaxe"), 1);
    }
}

TEST(Placing, AnItemThatRanOutComesBackInTheLastSlot) {
    Session s;
    enter_standing(s, R"({"dirt": 1, "stone": 1})");
    s.frame({press_slot(0)});
    s.frame({press_cell(7, 9)});
    ASSERT_EQ(s.game->hotbar.items, (ItemCounts{{"stone", 1}}));
    s.frame({press_cell(9, 10)});  // grass gives dirt
    s.frames(40);
    EXPECT_EQ(s.game->hotbar.items, (ItemCounts{{"stone", 1}, {"dirt", 1}}));
}
