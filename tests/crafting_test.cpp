// SPDX-License-Identifier: GPL-3.0-or-later
// The crafting screen: what a click on a recipe makes, the crafting action's toggle and how the
// screen stands between its presses and the world (how it is drawn: crafting_drawing_test.cpp).
#include "core/crafting.h"

#include <gtest/gtest.h>

#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
CraftMenu open_menu() {
    return CraftMenu(assets().images.item_images);
}
// A press on recipe i's result picture.
Event press_recipe(int i, int button = 1) {
    return Event::mouse_down(92, 92 + 70 * i, button);
}
}  // namespace

TEST(Crafting, RecipesAreTheGamesThreeInOrder) {
    const CraftMenu m(assets().images.item_images);
    ASSERT_EQ(m.crafts.size(), 3u);
    EXPECT_EQ(m.crafts[0].result, "wood");
    EXPECT_EQ(m.crafts[0].needs, (ItemCounts{{"raw_wood", 1}}));
    EXPECT_EQ(m.crafts[1].result, "wooden_picaxe");
    EXPECT_EQ(m.crafts[1].needs, (ItemCounts{{"wood", 2}, {"raw_wood", 2}}));
    EXPECT_EQ(m.crafts[2].result, "stone_picaxe");
    EXPECT_EQ(m.crafts[2].needs, (ItemCounts{{"wood", 2}, {"stone", 3}}));
    EXPECT_EQ(names_of(m.crafts[1].needs), (std::vector<std::string>{"wood", "raw_wood"}));
    EXPECT_EQ(m.crafts[0].makes, 3);
    EXPECT_EQ(m.crafts[1].makes, 1);
    EXPECT_EQ(m.crafts[2].makes, 1);
}

TEST(Crafting, AClickOnAResultMakesItOnceWhenTheNeedsAreHeld) {
    struct Case {
        const char* what;
        ItemCounts before;
        Event event;
        std::optional<ItemCounts> after;  // none: no craft
    };
    const Case cases[] = {
        {"exactly one raw_wood: its entry goes and wood is appended",
         {{"dirt", 2}, {"raw_wood", 1}},
         press_recipe(0),
         ItemCounts{{"dirt", 2}, {"wood", 3}}},
        {"wood already held keeps its place",
         {{"wood", 1}, {"raw_wood", 2}},
         press_recipe(0),
         ItemCounts{{"wood", 4}, {"raw_wood", 1}}},
        {"too little raw_wood for a wooden pickaxe",
         {{"wood", 2}, {"raw_wood", 1}},
         press_recipe(1),
         std::nullopt},
        {"too little wood for a wooden pickaxe",
         {{"wood", 1}, {"raw_wood", 5}},
         press_recipe(1),
         std::nullopt},
        {"a wooden pickaxe uses up both needs",
         {{"raw_wood", 2}, {"wood", 2}},
         press_recipe(1),
         ItemCounts{{"wooden_picaxe", 1}}},
        {"a stone pickaxe, leftovers kept in order",
         {{"stone", 5}, {"dirt", 1}, {"wood", 3}},
         press_recipe(2),
         ItemCounts{{"stone", 2}, {"dirt", 1}, {"wood", 1}, {"stone_picaxe", 1}}},
        {"a second pickaxe adds to the first",
         {{"stone_picaxe", 1}, {"wood", 2}, {"stone", 3}},
         press_recipe(2),
         ItemCounts{{"stone_picaxe", 2}}},
        {"the right button crafts too",
         {{"raw_wood", 1}},
         press_recipe(0, 3),
         ItemCounts{{"wood", 3}}},
        {"the result square's corners",
         {{"raw_wood", 1}},
         Event::mouse_down(123, 123),
         ItemCounts{{"wood", 3}}},
        {"just right of the result square",
         {{"raw_wood", 1}},
         Event::mouse_down(124, 92),
         std::nullopt},
        {"just above it", {{"raw_wood", 1}}, Event::mouse_down(92, 59), std::nullopt},
        {"between two recipes",
         {{"raw_wood", 1}, {"wood", 2}},
         Event::mouse_down(92, 126),
         std::nullopt},
        {"an ingredient's picture", {{"raw_wood", 1}}, Event::mouse_down(270, 90), std::nullopt},
        {"the \"needs: \" text", {{"raw_wood", 1}}, Event::mouse_down(150, 75), std::nullopt},
        {"a release", {{"raw_wood", 1}}, Event::mouse_up(92, 92), std::nullopt},
        {"a key", {{"raw_wood", 1}}, Event::key_down(Key::enter), std::nullopt},
        {"an empty inventory", {}, press_recipe(0), std::nullopt},
        {"a count of zero left by mining counts as nothing",
         {{"raw_wood", 0}},
         press_recipe(0),
         std::nullopt},
    };
    for (const Case& c : cases) {
        CraftMenu m = open_menu();
        const ItemCounts given = c.before;
        EXPECT_EQ(m.handle_event(c.event, given), c.after) << c.what;
        EXPECT_EQ(given, c.before) << c.what << ": the inventory passed in changed";
    }
}

TEST(Crafting, RepeatedClicksCraftWhileTheNeedsLast) {
    CraftMenu m = open_menu();
    ItemCounts items{{"raw_wood", 3}};
    for (int i = 1; i <= 3; ++i) {
        auto next = m.handle_event(press_recipe(0), items);
        ASSERT_TRUE(next) << "click " << i;
        items = *next;
        EXPECT_EQ(items.get("wood"), 3 * i);
    }
    EXPECT_EQ(items, (ItemCounts{{"wood", 9}}));
    EXPECT_FALSE(m.handle_event(press_recipe(0), items));
}

TEST(CraftingScreen, TheCraftingActionTogglesTheScreenAndAClosedScreenMakesNothing) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1})");
    // A closed screen: the press is the world's.
    s.frame({press_recipe(0)});
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"raw_wood", 1}}));
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_EQ(s.game->top(), ScreenId::crafting);
    s.frame({Event::key_down(Key::other, "q")});
    EXPECT_EQ(s.game->top(), ScreenId::crafting) << "another key";
    // Closed, then a press in the same frame makes nothing.
    s.frame({Event::key_down(Key::e, "E"), press_recipe(0)});
    EXPECT_EQ(s.game->top(), ScreenId::world);
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"raw_wood", 1}}));
    // Opened and closed in one frame: the world's still.
    s.frame({Event::key_down(Key::e), Event::key_down(Key::e)});
    EXPECT_EQ(s.game->top(), ScreenId::world);
    // Any key bound to crafting, and a gamepad's button of it.
    Event c = Event::key_down(Key::other, "c");
    c.actions = {Action::crafting};
    s.frame({c});
    EXPECT_EQ(s.game->top(), ScreenId::crafting);
    s.frame({Event::pad_down(PadButton::y)});
    EXPECT_EQ(s.game->top(), ScreenId::world);
}

// ---- The screen in the game -----------------------------------------------------------------

TEST(CraftingScreen, EOnTheWorldScreenOpensItAndACraftThereIsDiscarded) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1})");
    // E and then a click on the wood recipe in one world frame: the click goes to the menu
    // (now open) but no craft takes effect on the world screen.
    s.frame({Event::key_down(Key::e, "e"), press_recipe(0)});
    EXPECT_TRUE(s.game->showing(ScreenId::crafting));
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"raw_wood", 1}}));
    // On the crafting screen it does.
    s.frame({press_recipe(0)});
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"wood", 3}}));
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_FALSE(s.game->showing(ScreenId::crafting));
    s.frame({Event::key_down(Key::e, "e")});
    EXPECT_TRUE(s.game->showing(ScreenId::crafting));
}

TEST(CraftingScreen, AnItemUsedUpByCraftingStaysSelectedAndPlacesNothing) {
    Session s;
    enter_standing(s, R"({"raw_wood": 1})");
    s.frame({press_slot(0)});
    ASSERT_EQ(s.game->world.hotbar.selected_item, "raw_wood");
    s.frame({Event::key_down(Key::e, "e")});
    s.frame({press_recipe(0)});
    s.frame({Event::key_down(Key::e, "e")});
    ASSERT_FALSE(s.game->showing(ScreenId::crafting));
    s.frame({press_cell(7, 9)});
    EXPECT_EQ(s.game->world.hotbar.selected_item, "raw_wood");
    EXPECT_EQ(s.game->world.hotbar.selected_item_type, ItemType::block);
    EXPECT_EQ(s.game->world.tilemap.map.name(7, 9), "air");
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"wood", 3}}));
    // No slot shows the selection outline: every slot's is grey (the pixels:
    // crafting_drawing_test.cpp).
    int outlines = 0;
    for (const DrawCall& c : s.recording().calls())
        if (c.kind == DrawCall::Kind::outline) {
            ++outlines;
            EXPECT_EQ(rgb(c.colour), (Rgb{150, 150, 150})) << describe(c);
        }
    EXPECT_EQ(outlines, 1);
}

TEST(CraftingScreen, PressesThereNeverReachTheWorldOrTheBar) {
    Session s;
    enter_standing(s, R"({"dirt": 4, "stone": 1})");
    s.frame({press_slot(0)});
    s.frame({Event::key_down(Key::e, "e")});
    ASSERT_TRUE(s.game->showing(ScreenId::crafting));
    // A slot, an air cell where dirt could go, and a grass tile.
    s.frame({press_slot(1), press_cell(7, 9), press_cell(9, 10)});
    s.frames(60);
    EXPECT_EQ(s.game->world.hotbar.selected_item, "dirt");
    EXPECT_FALSE(s.game->world_screen.mining);
    EXPECT_EQ(s.game->world.tilemap.map, flat_world());
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"dirt", 4}, {"stone", 1}}));
}

TEST(CraftingScreen, TheWorldStandsStillAndAReleaseThereDoesNotStopMining) {
    Session s;
    enter_standing(s);
    s.frame({press_cell(9, 10)});  // grass: 40 world frames
    s.frames(9);
    s.frame({Event::key_down(Key::e, "e")});  // world frame 10 opens the screen
    const Rect player_before = s.game->world.player.rect;
    const int cam_x = s.game->world_screen.cam_x;
    HeldInput walking;
    walking.right = true;
    walking.up = true;
    s.frame({Event::mouse_up(400, 300), Event::mouse_up(10, 10, 3)}, walking);
    for (int i = 0; i < 100; ++i) s.frame({}, walking);
    EXPECT_TRUE(s.game->world_screen.mining);
    EXPECT_EQ(s.game->world.tilemap.map.name(9, 10), "grass");
    EXPECT_EQ(s.game->world.player.rect, player_before);
    EXPECT_EQ(s.game->world_screen.cam_x, cam_x);
    s.frame({Event::key_down(Key::e, "e")});  // the closing frame is the screen's own
    // The countdown picks up where it stood: 30 more world frames.
    s.frames(29);
    EXPECT_EQ(s.game->world.tilemap.map.name(9, 10), "grass");
    s.frame();
    EXPECT_EQ(s.game->world.tilemap.map.name(9, 10), "air");
    EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"dirt", 1}}));
}
