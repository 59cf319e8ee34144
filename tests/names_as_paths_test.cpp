// SPDX-License-Identifier: GPL-3.0-or-later
// A typed world name becomes two file names. Whatever is typed, the only files it can make are
// the two inside `worlds` and `world_items`; a name that cannot be stored is refused with
// nothing written anywhere, and stays in the start menu.
#include <gtest/gtest.h>

#include <set>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {

// Every file and folder under `root` but the lock files, as relative paths.
std::set<std::string> tree(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& [path, nothing] : snapshot(root, Tree::names)) out.insert(path);
    return out;
}

// A game over `game/` in a scratch folder, whose parent is watched too: a name that climbed out
// of `game/worlds` would show up in the scratch folder's tree.
struct NameFixture : Session {
    explicit NameFixture(const std::vector<std::string>& stored = {})
        : Session(
              [&stored](const TempDir& dir) {
                  fs::create_directories(dir.path() / "game/worlds");
                  fs::create_directories(dir.path() / "game/world_items");
                  fs::create_directories(dir.path() / "outside");
                  for (const auto& n : stored)
                      dir.write("game/worlds/" + n + ".json", grid_to_json(flat_world()));
              },
              "game") {}
    // Opens the name field, types each text as one key press, then presses Return.
    std::string type_and_return(const std::vector<std::string>& texts) {
        frame({Event::mouse_down(110, 70)});
        for (const auto& t : texts) frame({Event::key_down(Key::other, t)});
        testing::internal::CaptureStderr();
        frame({Event::key_down(Key::enter)});
        return testing::internal::GetCapturedStderr();
    }
};

struct NameCase {
    const char* what;
    std::vector<std::string> typed;  // one key press each
    std::string name;                // the name in the menu afterwards
    bool created;
};

}  // namespace

TEST(NamesAsPaths, NoTypedNameWritesOutsideTheWorldFolders) {
    const std::string outside = (TempDir().path().parent_path() / "quarrytale-outside-x").string();
    const std::vector<NameCase> cases = {
        {"slash", {"a/b"}, "a/b", false},
        {"slash typed alone", {"a", "/", "b"}, "a/b", false},
        {"backslash", {"a\\b"}, "a\\b", false},
        {"drive and backslash", {"C:\\x"}, "C:\\x", false},
        {"dot dot", {".."}, "..", false},
        {"dot dot slash", {"../x"}, "../x", false},
        {"deeper climb", {"../../../../../../tmp/x"}, "../../../../../../tmp/x", false},
        {"absolute path", {"/tmp/x"}, "/tmp/x", false},
        {"absolute path beside the scratch folder", {outside}, outside, false},
        {"home", {"~/x"}, "~/x", false},
        {"three dots stay inside", {"..."}, "...", true},
        {"tilde stays inside", {"~root"}, "~root", true},
        {"format text stays inside", {"%s%n%x"}, "%s%n%x", true},
        {"look-alike slashes are letters", {"a\uFF0Fb\u2215c"}, "a\uFF0Fb\u2215c", true},
        {"NUL is never typed",
         {"ab", std::string("\0", 1), std::string("c\0/x", 4), "c"},
         "abc",
         true},
        {"control characters are never typed",
         {"ab", "\t", "\n", "\r", "\x1b", "\x7f", "\u0085", "\u200b", "\u2028", "\u00a0", "c"},
         "abc",
         true},
        {"255 bytes of file name", {repeat("n", 250)}, repeat("n", 250), true},
        {"255 bytes of two-byte letters", {repeat("\u00e9", 125)}, repeat("\u00e9", 125), true},
        {"one byte too long for a file name", {repeat("n", 251)}, repeat("n", 251), false},
        {"300 characters", {repeat("x", 300)}, repeat("x", 300), false},
        {"300 characters typed one by one", std::vector<std::string>(300, "y"), repeat("y", 300),
         false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        NameFixture f;
        const auto before = tree(f.dir.path());
        const bool tmp_x_was_there = fs::exists("/tmp/x.json");
        const std::string err = f.type_and_return(c.typed);

        EXPECT_EQ(f.game->start_menu.world_make_name, c.name);
        auto expected = before;
        if (c.created) {
            expected.insert("game/worlds/" + c.name + ".json");
            expected.insert("game/world_items/" + c.name + ".json");
            expected.insert("game/world_info");
            expected.insert("game/world_info/" + c.name + ".json");
        }
        EXPECT_EQ(tree(f.dir.path()), expected);
        if (!tmp_x_was_there) {
            EXPECT_FALSE(fs::exists("/tmp/x.json"));
        }
        EXPECT_FALSE(fs::exists(outside + ".json"));
        if (c.created) {
            EXPECT_EQ(f.game->in_world_name, c.name);
            EXPECT_FALSE(f.game->start_menu.in_start_menu);
            EXPECT_EQ(f.dir.read("game/world_items/" + c.name + ".json"), "{}");
        } else {
            EXPECT_FALSE(f.game->in_world_name);
            EXPECT_TRUE(f.game->start_menu.in_start_menu);
            EXPECT_TRUE(f.game->start_menu.makeing_world);
            // A refusal the menu sees is silent; a name the disk refuses is one line.
            EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// A name already stored is refused, and so is one whose files exist though the list at start-up
// did not hold it; neither is written over.
TEST(NamesAsPaths, StoredNamesAreNeverWrittenOver) {
    NameFixture f({"cave"});
    ASSERT_EQ(f.game->start_menu.worlds, std::vector<std::string>{"cave"});
    f.dir.write("game/world_items/late.json", "{\"dirt\": 1}");
    const std::string cave = f.dir.read("game/worlds/cave.json");
    for (const std::string name : {"cave", "late"}) {
        SCOPED_TRACE(name);
        f.game->start_menu.world_make_name.clear();
        f.type_and_return({name});
        EXPECT_TRUE(f.game->start_menu.in_start_menu);
        EXPECT_EQ(f.game->start_menu.world_make_name, name);
    }
    EXPECT_EQ(f.dir.read("game/worlds/cave.json"), cave);
    EXPECT_EQ(f.dir.read("game/world_items/late.json"), "{\"dirt\": 1}");
    EXPECT_FALSE(fs::exists(f.root / "worlds/late.json"));
    EXPECT_FALSE(fs::exists(f.root / "world_items/cave.json"));
}

// The store itself never follows a name out of its folders, whoever calls it: a slash or a NUL
// byte (which would cut the path short) makes every operation fail with one line.
TEST(NamesAsPaths, TheStoreRefusesNamesThatAreNotFileNames) {
    TempDir dir;
    const fs::path root = dir.path() / "game";
    fs::create_directories(root / "worlds");
    fs::create_directories(root / "world_items");
    dir.write("x.json", grid_to_json(flat_world()));
    PosixFiles files;
    WorldStore store(root, files, constant(0.5));
    const std::vector<std::string> names = {"../x",
                                            "../../x",
                                            (dir.path() / "y").string(),
                                            "sub/x",
                                            std::string("ab\0cd", 5),
                                            std::string("\0", 1)};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto before = tree(dir.path());
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.make_world(name));
        EXPECT_FALSE(store.save_world(name, flat_world(), {}));
        EXPECT_FALSE(store.load_world(name));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tree(dir.path()), before);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    }
}
