// SPDX-License-Identifier: GPL-3.0-or-later
// Reading when the file system fails: a world file that cannot be read when its world is chosen,
// and a worlds folder that cannot be listed at start-up.
#include <gtest/gtest.h>

#include "shell/game.h"
#include "support.h"

using namespace qt_test;

namespace {
// Holds the left button on the start screen's first line, then lets it go.
void choose_first_line(Session& s) {
    HeldInput held = left_held_at(100, 120);
    s.frame({Event::mouse_down(100, 120)}, held);
    s.frames(3, held);
    held.mouse_left = false;
    s.frame({Event::mouse_up(100, 120)}, held);
}

void store_w(const TempDir& d) {
    d.write("worlds/w.json", tiny_grid_text);
    d.write("world_items/w.json", R"({"dirt": 2})");
}
}  // namespace

// Either file of the chosen world fails to read: the world is not entered, one line names the
// world, the file and the reason, no file changes, and choosing it again once the disk reads
// enters it with its items.
TEST(ReadFaults, AWorldFileThatCannotBeReadIsNotEntered) {
    for (const char* file : {"worlds/w.json", "world_items/w.json"}) {
        SCOPED_TRACE(file);
        FaultyFiles files;
        Session s(files, store_w);
        ASSERT_EQ(s.game->start.menu.worlds, std::vector<std::string>{"w"});
        const auto before = snapshot(s.dir.path());
        files.fail(FaultyFiles::Step::read, 0, file);
        testing::internal::CaptureStderr();
        choose_first_line(s);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(files.failures(), 1);
        const auto lines = lines_of(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_NE(lines[0].find("\"w\""), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(FaultyFiles::reason(FaultyFiles::Step::read)), std::string::npos)
            << lines[0];
        EXPECT_TRUE(s.game->showing(ScreenId::start));
        EXPECT_FALSE(s.game->world.name);
        EXPECT_TRUE(s.game->world.hotbar.items.empty());
        EXPECT_EQ(snapshot(s.dir.path()), before);

        files.heal();
        choose_first_line(s);
        EXPECT_EQ(s.game->world.name, "w");
        EXPECT_EQ(s.game->world.hotbar.items, (ItemCounts{{"dirt", 2}}));
        EXPECT_EQ(s.game->world.tilemap.map, grid_of({{"air", "dirt"}, {"stone", "iron"}}));
    }
}

// The worlds folder cannot be listed: the start screen says so in one line, lists nothing and
// touches nothing, and a new world can still be made.
TEST(ReadFaults, AWorldsFolderThatCannotBeListedListsNothing) {
    FaultyFiles files;
    files.fail(FaultyFiles::Step::list_dir);
    testing::internal::CaptureStderr();
    Session s(files, store_w);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_NE(err.find(FaultyFiles::reason(FaultyFiles::Step::list_dir)), std::string::npos) << err;
    EXPECT_TRUE(s.game->start.menu.worlds.empty());
    const auto before = snapshot(s.dir.path());
    choose_first_line(s);
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_EQ(snapshot(s.dir.path()), before);

    s.frame({Event::mouse_down(110, 70)});
    s.frame({Event::key_down(Key::other, "new"), Event::key_down(Key::enter)});
    EXPECT_EQ(s.game->world.name, "new");
    EXPECT_EQ(s.dir.read("world_items/new.json"), "{}");
}
