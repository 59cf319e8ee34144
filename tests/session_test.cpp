// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs: from the start screen into a world, play, and the save at exit; and what is
// written, or not, when the window closes on each screen.
#include <gtest/gtest.h>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
const char* const raw_wood_world_items = R"({"raw_wood": 1})";

// Makes a world through the start screen's own events.
void make_world_by_typing(Session& s, const std::string& name) {
    s.frame({Event::mouse_down(110, 70)});
    s.frame({Event::key_down(Key::other, name)});
    s.frame({Event::key_down(Key::enter)});
}

TileGrid saved_grid(const Session& s, const std::string& name) {
    std::string error;
    auto grid = parse_grid(s.dir.read("worlds/" + name + ".json"), error);
    if (!grid) ADD_FAILURE() << error;
    return grid.value_or(TileGrid());
}
}  // namespace

// Closing on the start screen, whether a name is being typed or a stored world is left unchosen,
// writes nothing: no file or folder is made or changed.
TEST(Session, ClosingOnTheStartScreenWritesNothing) {
    struct Case {
        const char* what;
        Session::Setup setup;
        std::vector<std::vector<Event>> frames;
        std::string name;  // the typed name afterwards
    };
    const Case cases[] = {
        // The events after the close in its frame are still handled.
        {"typing a name",
         {},
         {{Event::mouse_down(110, 70)},
          {Event::key_down(Key::other, "ab")},
          {Event::quit(), Event::key_down(Key::other, "c")}},
         "abc"},
        {"a stored world unchosen",
         [](const TempDir& d) {
             d.write("worlds/w.json", R"([["air"]])");
             d.write("world_items/w.json", R"({"dirt":1})");
         },
         {{Event::quit()}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(c.setup);
        const auto before = snapshot(s.dir.path());
        for (const auto& events : c.frames) s.frame(events);
        EXPECT_FALSE(s.game->running);
        EXPECT_EQ(s.game->start_menu.world_make_name, c.name);
        EXPECT_TRUE(s.game->exit_save());
        EXPECT_EQ(snapshot(s.dir.path()), before) << "a file or folder was made or changed";
    }
}

TEST(Session, AWorldMadeOnTheStartScreenIsPlayedAndSavedAtTheClose) {
    Session s;
    make_world_by_typing(s, "abc");
    ASSERT_EQ(s.game->in_world_name, "abc");
    const TileGrid generated = s.game->tilemap.map;
    ASSERT_EQ(saved_grid(s, "abc"), generated) << "the new world is on disk from the start";
    EXPECT_EQ(s.game->player.rect, (Rect{128, 128, 48, 96}));

    s.frames(60);  // fall onto the grass of row 10
    ASSERT_EQ(s.game->player.rect.y, 224);
    s.frame({press_cell(8, 10)});
    s.frames(40);
    ASSERT_EQ(s.game->tilemap.map.name(8, 10), "air");
    // Only the exit save writes play back.
    EXPECT_EQ(saved_grid(s, "abc"), generated);
    EXPECT_EQ(s.dir.read("world_items/abc.json"), "{}");

    s.frame({Event::quit()});
    EXPECT_FALSE(s.game->running);
    ASSERT_TRUE(s.game->exit_save());
    TileGrid expected = generated;
    expected.set(8, 10, "air");
    EXPECT_EQ(saved_grid(s, "abc"), expected);
    EXPECT_EQ(s.dir.read("world_items/abc.json"), "{\n    \"dirt\": 1\n}");
}

TEST(Session, ACloseAndAPressInOneFrameAreBothHandled) {
    Session s;
    enter_standing(s);
    s.frame({Event::quit(), press_cell(8, 10)});
    EXPECT_FALSE(s.game->running);
    EXPECT_TRUE(s.game->mineing);
}

TEST(Session, ClosingOnTheCraftingScreenSaves) {
    Session s([](const TempDir& d) {
        d.write("worlds/w.json", grid_to_json(flat_world()));
        d.write("world_items/w.json", raw_wood_world_items);
    });
    HeldInput held = left_held_at(100, 120);
    s.frame({}, held);  // chooses "w", the only world
    ASSERT_EQ(s.game->in_world_name, "w");
    s.frame({Event::key_down(Key::e, "e")});
    ASSERT_TRUE(s.game->craft_menu.is_open);
    s.frame({Event::mouse_down(92, 92), Event::quit()});
    EXPECT_FALSE(s.game->running);
    ASSERT_TRUE(s.game->exit_save());
    EXPECT_EQ(s.dir.read("world_items/w.json"), "{\n    \"wood\": 3\n}");
    EXPECT_EQ(saved_grid(s, "w"), flat_world());
}

// Entering a world again puts the player back where the save left it, facing as it was, with
// the same item selected; everything else starts anew.
TEST(Session, EveryWorldStartsWhereItsPlayerWasLeftAndEverythingElseReset) {
    Session s;
    enter_standing(s, R"({"dirt": 5, "stone_picaxe": 1})");
    HeldInput walk;
    walk.right = true;
    walk.up = true;
    s.frame({press_slot(1), Event::key_down(Key::e, "e")});
    ASSERT_TRUE(s.game->craft_menu.is_open);
    s.frame({Event::key_down(Key::e, "e")});
    s.frames(30, walk);
    s.frames(30);  // landed again
    const Rect left_at = s.game->player.rect;
    ASSERT_NE(left_at, (Rect{128, 224, 48, 96}));
    ASSERT_TRUE(s.game->player.flip_image);
    // Mining under way, on dirt at (20, 12) under the camera that has moved along.
    s.frame({Event::mouse_down(20 * 32 - s.game->cam_x + 16, 12 * 32 - s.game->cam_y + 16)});
    ASSERT_TRUE(s.game->mineing);
    ASSERT_TRUE(s.game->exit_save());
    s.frame({Event::key_down(Key::e, "e")});

    ASSERT_TRUE(s.game->start_game("w"));
    const Game& g = *s.game;
    EXPECT_EQ(g.player.rect, left_at);
    EXPECT_TRUE(g.player.flip_image);
    EXPECT_EQ(g.hotbar.selected_item, "stone_picaxe");
    EXPECT_EQ(g.player.sx, 0);
    EXPECT_EQ(g.player.sy, 0.0);
    EXPECT_FALSE(g.player.on_ground);
    EXPECT_EQ(g.hotbar.items, (ItemCounts{{"dirt", 5}, {"stone_picaxe", 1}}));
    EXPECT_EQ(g.hotbar.mine_power, 0);
    EXPECT_FALSE(g.craft_menu.is_open);
    EXPECT_EQ(g.tilemap.see_tiles.rows(), 0);
    // The mining state is not the world's: it is left as it was.
    EXPECT_TRUE(g.mineing);
    EXPECT_EQ(g.mine_pos.x, 20);
    EXPECT_EQ(g.mine_pos.y, 12);
}
