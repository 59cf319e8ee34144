// SPDX-License-Identifier: GPL-3.0-or-later
// Managing the stored worlds: the list last played first, renames, copies and deletes (to the
// trash, or for good where there is none), each of every file of a world, refused for a world
// another copy of the game plays; and the lock files the recovery takes and leaves.
#include "core/world_moves.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/world_store.h"
#include "core/world_text.h"
#include "power_cut.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
const TileGrid grid_w = grid_of({{"air", "dirt"}, {"stone", "iron"}});
const TileGrid grid_x = grid_of({{"air", "air"}, {"stone", "stone"}});

WorldInfo info_at(int x, std::int64_t played) {
    WorldInfo info;
    info.place = PlayerPlace{x, 0, true, "dirt"};
    info.last_played = played;
    return info;
}

// A scratch game folder over the disk with worlds "w" (three files) and "x" (the two files of
// the game before the third), and a store on it whose clock stands at 500.
struct Folder : ::testing::Test {
    TempDir dir;
    PosixFiles files;
    std::unique_ptr<WorldStore> store;

    void SetUp() override {
        dir.write("worlds/w.json", grid_to_json(grid_w));
        dir.write("world_items/w.json", "{\n    \"dirt\": 2\n}");
        dir.write("world_info/w.json", info_to_json(info_at(40, 300)));
        dir.write("worlds/x.json", grid_to_json(grid_x));
        dir.write("world_items/x.json", "{}");
        store = std::make_unique<WorldStore>(dir.path(), files, constant(0.5));
        store->clock = [] { return 500; };
    }
    std::vector<std::string> names() {
        auto n = store->get_world_names();
        std::sort(n.begin(), n.end());
        return n;
    }
};

// The files of the scratch folder but the lock folder, with their bytes.
std::map<std::string, std::string> files_of(const TempDir& dir) {
    return snapshot(dir.path(), Tree::files);
}

// The same files with a world's three renamed to `to`.
std::map<std::string, std::string> renamed(std::map<std::string, std::string> files,
                                           const std::string& from, const std::string& to) {
    for (const char* folder : {"worlds/", "world_items/", "world_info/"}) {
        const auto it = files.find(folder + from + ".json");
        if (it == files.end()) continue;
        files[folder + to + ".json"] = it->second;
        files.erase(it);
    }
    return files;
}
}  // namespace

// ---- The list, last played first ----------------------------------------------------------------

TEST_F(Folder, TheListIsLastPlayedFirstByTheInfoElseTheGridsTime) {
    const auto now = fs::file_time_type::clock::now();
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    constexpr std::int64_t day = 24 * 60 * 60;
    dir.write("world_info/w.json", info_to_json(info_at(40, seconds - 10 * day)));
    dir.write("worlds/v.json", grid_to_json(grid_x));
    dir.write("world_info/v.json", info_to_json(info_at(0, seconds - day)));
    // x has no info file: its grid's time stands for when it was last played.
    fs::last_write_time(dir.path() / "worlds/x.json", now - std::chrono::hours(5 * 24));
    // Nor has a world whose info file cannot be read; its grid was written just now.
    dir.write("worlds/broken.json", grid_to_json(grid_x));
    dir.write("world_info/broken.json", "{");
    const auto listed = store->worlds_last_played_first();
    std::vector<std::string> order;
    for (const ListedWorld& w : listed) order.push_back(w.name);
    EXPECT_EQ(order, (std::vector<std::string>{"broken", "v", "x", "w"}));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1].last_played, seconds - day);
    EXPECT_NEAR(static_cast<double>(*listed[2].last_played), seconds - 5 * day, 2);
    EXPECT_EQ(listed[3].last_played, seconds - 10 * day);
}

// ---- Renames --------------------------------------------------------------------------------

// A new name keeps the rules of a new world's, and a refused one changes nothing.
TEST_F(Folder, ARenameIsRefusedAsANewWorldsNameWouldBe) {
    dir.write("world_info/lonely.json", "{}");  // files of that name, and no world
    struct Case {
        std::string to;
        const char* reason;
    };
    const Case cases[] = {
        {"ab", "A name needs at least 3 characters"},
        {"a/b/c", "A name cannot hold / \\ or .json"},
        {"a\\bc", "A name cannot hold / \\ or .json"},
        {"abc.json", "A name cannot hold / \\ or .json"},
        {"ab\tc", "A name cannot hold control or format characters"},
        {"x", "A name needs at least 3 characters"},
        {"lonely", "Files named \"lonely\" are already in worlds/"},
    };
    dir.write("worlds/xyz.json", grid_to_json(grid_x));
    const auto before = files_of(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(store->new_name_refusal(c.to), c.reason);
        const std::string err = stderr_of([&] { EXPECT_FALSE(store->rename_world("w", c.to)); });
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(files_of(dir), before);
    }
    EXPECT_EQ(store->new_name_refusal("xyz"), "\"xyz\" is already a world");
    EXPECT_EQ(store->new_name_refusal("a new one"), "");
}

// Every file of the world moves, and nothing else: the three of a world, the two of an older
// one; the world enters under its new name with all it held.
TEST_F(Folder, ARenameMovesEveryFileOfTheWorld) {
    for (const auto& [from, to] : {std::pair{"w", "moved w"}, std::pair{"x", "moved x"}}) {
        SCOPED_TRACE(from);
        const auto before = files_of(dir);
        const auto loaded = store->load_world(from);
        ASSERT_TRUE(loaded);
        store->leave_world();
        EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(store->rename_world(from, to)); }), "");
        EXPECT_EQ(files_of(dir), renamed(before, from, to));
        const auto moved = store->load_world(to);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->grid, loaded->grid);
        EXPECT_EQ(moved->items, loaded->items);
        EXPECT_EQ(moved->info, loaded->info);
        store->leave_world();
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"moved w", "moved x"}));
}

// A world another copy plays, or this copy, is not renamed, copied or deleted; the line is
// today's.
TEST_F(Folder, AWorldBeingPlayedIsRefused) {
    WorldStore other(dir.path(), files, constant(0.5));
    ASSERT_TRUE(other.load_world("w"));
    const auto before = files_of(dir);
    const std::string played = "it is being played in another copy of the game";
    std::string err = stderr_of([&] { EXPECT_FALSE(store->rename_world("w", "new")); });
    EXPECT_NE(err.find(played), std::string::npos) << err;
    err = stderr_of([&] { EXPECT_FALSE(store->copy_world("w")); });
    EXPECT_NE(err.find(played), std::string::npos) << err;
    err = stderr_of([&] { EXPECT_EQ(store->delete_world("w"), DeleteOutcome::failed); });
    EXPECT_NE(err.find(played), std::string::npos) << err;
    EXPECT_EQ(files_of(dir), before);

    ASSERT_TRUE(store->load_world("x"));
    err = stderr_of([&] { EXPECT_FALSE(store->rename_world("x", "new")); });
    EXPECT_NE(err.find("it is being played"), std::string::npos) << err;
    EXPECT_EQ(store->delete_world("x", true), DeleteOutcome::failed);
    EXPECT_EQ(files_of(dir), before);
    other.leave_world();
    store->leave_world();
    EXPECT_TRUE(store->rename_world("w", "new"));
}

// ---- Copies ---------------------------------------------------------------------------------

TEST_F(Folder, ACopyIsTheStoredFilesUnderTheFirstFreeName) {
    dir.write("world_items/w copy 2.json", "{}");  // a file of that name, and no world
    const auto before = files_of(dir);
    std::optional<std::string> first, second;
    EXPECT_EQ(stderr_of([&] {
                  first = store->copy_world("w");
                  second = store->copy_world("w");
              }),
              "");
    EXPECT_EQ(first, "w copy");
    EXPECT_EQ(second, "w copy 3");
    const auto after = files_of(dir);
    for (const char* folder : {"worlds/", "world_items/", "world_info/"}) {
        EXPECT_EQ(after.at(folder + std::string("w copy.json")),
                  before.at(folder + std::string("w.json")));
        EXPECT_EQ(after.at(folder + std::string("w copy 3.json")),
                  before.at(folder + std::string("w.json")));
    }
    // An older world's two files make a copy of two files.
    EXPECT_EQ(store->copy_world("x"), "x copy");
    EXPECT_EQ(files_of(dir).count("world_info/x copy.json"), 0u);
    EXPECT_EQ(files_of(dir).at("worlds/x copy.json"), before.at("worlds/x.json"));
}

// A world that cannot be entered cannot be copied, and nothing of a copy is left; an info file
// that cannot be read stays with its world, the copy starting at the spawn.
TEST_F(Folder, ACopyIsOfAWholeWorld) {
    dir.write("world_items/x.json", "{\"dirt\": \"many\"}");
    const auto before = files_of(dir);
    std::string err = stderr_of([&] { EXPECT_FALSE(store->copy_world("x")); });
    EXPECT_NE(err.find("world_items/x.json"), std::string::npos) << err;
    EXPECT_EQ(files_of(dir), before);

    dir.write("world_info/w.json", "not json");
    EXPECT_EQ(store->copy_world("w"), "w copy");
    EXPECT_EQ(files_of(dir).count("world_info/w copy.json"), 0u);
    EXPECT_EQ(dir.read("world_info/w.json"), "not json");
}

// ---- Deletes --------------------------------------------------------------------------------

// In memory, with a trash or without one: the world's files go to the trash; with none nothing
// is done and the answer says so, and a delete for good then removes them.
TEST(WorldDelete, ToTheTrashOrWhenThereIsNoneForGood) {
    for (const bool has_trash : {true, false}) {
        SCOPED_TRACE(has_trash ? "a trash" : "no trash");
        DiskImage disk;
        disk.put("/game/worlds/w.json", grid_to_json(grid_w));
        disk.put("/game/world_items/w.json", "{}");
        disk.put("/game/world_info/w.json", info_to_json(info_at(1, 2)));
        disk.put("/game/worlds/x.json", grid_to_json(grid_x));
        PowerCutFiles files(disk);
        files.trash_available = has_trash;
        WorldStore store("/game", files, constant(0.5));
        const auto before = files.now();
        if (has_trash) {
            EXPECT_EQ(store.delete_world("w"), DeleteOutcome::deleted);
            EXPECT_EQ(files.now().files.size(), 4u);
            EXPECT_EQ(files.now().files.count("/trash/1-w.json"), 1u);
        } else {
            EXPECT_EQ(
                stderr_of([&] { EXPECT_EQ(store.delete_world("w"), DeleteOutcome::no_trash); }),
                "");
            EXPECT_EQ(files.now().files, before.files);
            EXPECT_EQ(store.delete_world("w", true), DeleteOutcome::deleted);
            EXPECT_EQ(files.now().files.size(), 1u);
        }
        EXPECT_EQ(store.get_world_names(), std::vector<std::string>{"x"});
        EXPECT_FALSE(store.world_files_exist("w"));
    }
}

// ---- Journals ---------------------------------------------------------------------------------

// A journal is never listed as a world; one that does not read back (cut short before anything
// moved) goes at the next start, and so does one whose step is over.
TEST_F(Folder, AJournalIsNeverAWorldAndGoesWhenItsStepIsDone) {
    dir.write("worlds/" + journal_name("w.json"), "{\"world\": \"w\", \"ren");
    dir.write("worlds/" + journal_name("x.json"),
              journal_text(WorldMove{"x", std::string("y y"), true}));
    // x's rename had moved its inventory, not its grid: it is put back.
    fs::rename(dir.path() / "world_items/x.json", dir.path() / "world_items/y y.json");
    EXPECT_EQ(stderr_of([&] { EXPECT_EQ(names(), (std::vector<std::string>{"w", "x"})); }), "");
    EXPECT_EQ(entries_of(dir.path() / "worlds"), (std::vector<std::string>{"w.json", "x.json"}));
    EXPECT_EQ(dir.read("world_items/x.json"), "{}");
    EXPECT_FALSE(fs::exists(dir.path() / "world_items/y y.json"));
}

// ---- Lock files -------------------------------------------------------------------------------

// Alone, the start finishes the interrupted saves of every world without a lock file of its own:
// the lock folder holds only the players' lock after it.
TEST_F(Folder, TheRecoveryAloneMakesNoLockFilePerWorld) {
    for (const char* w : {"w", "x"}) {
        const std::string file = std::string(w) + ".json";
        dir.write("worlds/" + staged_name(file), grid_to_json(grid_x));
        dir.write("world_items/" + staged_name(file, 7), "{}");
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"w", "x"}));
    EXPECT_EQ(entries_of(dir.path() / ".world_locks"), std::vector<std::string>{"players.lck"});
    for (const char* folder : {"worlds", "world_items"})
        for (const auto& e : entries_of(dir.path() / folder)) EXPECT_FALSE(is_staged_name(e)) << e;
}

// At a start, the lock files of another folder's device and inode (a copy or a restore of the
// game's folder left them) go when nobody holds them; a held one stays, and so do this folder's.
TEST_F(Folder, StaleLockFilesOfAnotherFolderGoWhenNobodyHoldsThem) {
    ASSERT_TRUE(store->load_world("w"));
    store->leave_world();
    const fs::path locks = dir.path() / ".world_locks";
    std::vector<std::string> own = entries_of(locks);
    const std::string stale = ".fd00-1234.w.json.lck", held = ".fd00-1234.x.json.lck";
    dir.write(".world_locks/" + stale, "");
    dir.write(".world_locks/" + held, "");
    dir.write(".world_locks/notes.txt", "");
    bool busy = false;
    std::string error;
    PosixFiles other;
    const int handle = other.lock(locks / held, busy, error);
    ASSERT_GE(handle, 0) << error;
    store = std::make_unique<WorldStore>(dir.path(), files, constant(0.5));
    names();
    std::vector<std::string> expected = own;
    expected.push_back(held);
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(locks), expected);
    other.unlock(handle);
}
