// SPDX-License-Identifier: GPL-3.0-or-later
// A save is one step across a world's two files: what a save cut short leaves on disk is
// finished or undone at the next start, staged files never show as worlds, a world is played
// by one copy of the game at a time, links and permission bits are kept, and whatever is read
// can be saved and read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/save_digest.h"
#include "core/world_save.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

const TileGrid old_grid = grid_of({{"air", "dirt"}, {"stone", "iron"}});
const TileGrid new_grid = grid_of({{"air", "air"}, {"stone", "iron"}});
const ItemCounts old_items{{"dirt", 1}};
const ItemCounts new_items{{"dirt", 2}, {"stone", 1}};

struct Store {
    TempDir dir;
    FaultyFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
};
}  // namespace

// ---- Interrupted saves ----------------------------------------------------------------------

// What a save leaves at each moment it can be cut short, and what a start makes of it. A name
// as long as a folder takes (whose staged files have hashed names), the longest name whose
// staged files are not hashed, and a name that begins with
// a dot (whose files look like another world's staged ones but for their ".json") go the same
// way, and never touch world "x", whose staged files ".x.json.tmp" are a lookalike of theirs.
TEST(InterruptedSave, EachMomentOfASaveIsFinishedOrUndoneAtTheNextStart) {
    struct Moment {
        const char* what;
        bool staged_grid;   // the grid's staged file is there (whole or not)
        bool staged_items;  // the inventory's staged file is there
        bool grid_new;      // the grid file was replaced
        bool whole_after;   // new, or old, files after the start
    };
    const Moment moments[] = {
        {"the grid half staged", true, false, false, false},
        {"both staged", true, true, false, false},
        {"the grid replaced", false, true, true, true},
    };
    // 245 characters: the longest name whose staged files are not hashed.
    for (const std::string& name :
         {std::string("w"), std::string(250, 'n'), std::string(245, 'm'), std::string(".x")}) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(name.substr(0, 8) + ": " + m.what);
            Store s;
            ASSERT_TRUE(s.store.save_world(name, old_grid, old_items));
            ASSERT_TRUE(s.store.save_world("x", old_grid, {{"wood", 9}}));
            const auto x_before = snapshot(s.dir.path());
            const std::string file = name + ".json";
            const fs::path grid = s.dir.path() / "worlds" / file;
            const fs::path items = s.dir.path() / "world_items" / file;
            const fs::path staged_grid = s.dir.path() / "worlds" / staged_name(file);
            const fs::path staged_items = s.dir.path() / "world_items" / staged_name(file);
            if (m.staged_grid) s.dir.write(fs::relative(staged_grid, s.dir.path()), "[[\"ai");
            if (m.staged_items)
                s.dir.write(fs::relative(staged_items, s.dir.path()), items_to_json(new_items));
            if (m.grid_new) s.dir.write(fs::relative(grid, s.dir.path()), grid_to_json(new_grid));

            WorldStore next_start(s.dir.path(), s.files, constant(0.5));
            std::vector<std::string> names;
            EXPECT_EQ(stderr_of([&] { names = next_start.get_world_names(); }), "");
            std::sort(names.begin(), names.end());
            std::vector<std::string> want{name, "x"};
            std::sort(want.begin(), want.end());
            EXPECT_EQ(names, want);
            EXPECT_EQ(entries_of(s.dir.path() / "worlds").size(), 2u);
            EXPECT_EQ(entries_of(s.dir.path() / "world_items").size(), 2u);
            const auto world = next_start.load_world(name);
            ASSERT_TRUE(world);
            EXPECT_EQ(world->grid, m.whole_after ? new_grid : old_grid);
            EXPECT_EQ(world->items, m.whole_after ? new_items : old_items);
            EXPECT_EQ(s.dir.read("worlds/x.json"), x_before.at("worlds/x.json"));
            EXPECT_EQ(s.dir.read("world_items/x.json"), x_before.at("world_items/x.json"));
            (void)items;
        }
    }
}

// Entering a world finishes its interrupted save first, even with no listing before; where
// that cannot be done the world is not entered, since its grid would meet the old inventory.
TEST(InterruptedSave, EnteringFinishesTheSaveOrRefusesTheWorld) {
    Store s;
    ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
    s.dir.write("worlds/w.json", grid_to_json(new_grid));
    s.dir.write("world_items/.w.json.tmp", items_to_json(new_items));

    s.files.fail(FaultyFiles::Step::rename);
    WorldStore blocked(s.dir.path(), s.files, constant(0.5));
    std::string err = stderr_of([&] { EXPECT_FALSE(blocked.load_world("w")); });
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_NE(err.find("cannot load world \"w\": cannot finish its last save"), std::string::npos)
        << err;
    EXPECT_EQ(blocked.last_error + "\n", err.substr(err.find("cannot")));
    EXPECT_EQ(s.dir.read("world_items/w.json"), items_to_json(old_items));

    s.files.heal();
    WorldStore healed(s.dir.path(), s.files, constant(0.5));
    const auto world = healed.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->grid, new_grid);
    EXPECT_EQ(world->items, new_items);
    EXPECT_EQ(entries_of(s.dir.path() / "world_items"), std::vector<std::string>{"w.json"});
}

// A save whose inventory could not be put in place leaves it staged; the same save made again
// (an autosave of an unchanged world, say) puts that one in place first, then saves whole.
TEST(InterruptedSave, TheSameSaveAgainAfterAFailedInventoryRenameSavesWhole) {
    Store s;
    ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
    s.files.fail(FaultyFiles::Step::rename, 0, "world_items");
    stderr_of([&] { EXPECT_FALSE(s.store.save_world("w", new_grid, new_items)); });
    EXPECT_EQ(s.dir.read("worlds/w.json"), grid_to_json(new_grid));
    EXPECT_EQ(entries_of(s.dir.path() / "world_items").size(), 2u);
    s.files.heal();
    EXPECT_TRUE(s.store.save_world("w", new_grid, new_items));
    EXPECT_EQ(s.dir.read("world_items/w.json"), items_to_json(new_items));
    EXPECT_EQ(entries_of(s.dir.path() / "world_items"), std::vector<std::string>{"w.json"});
    EXPECT_EQ(entries_of(s.dir.path() / "worlds"), std::vector<std::string>{"w.json"});
}

// Staged files whose world has no grid file (a new world cut short) are removed; entries that
// merely look a little like staged files are worlds and listed as they always were.
TEST(InterruptedSave, StrayStagedFilesGoAndLookalikesStay) {
    Store s;
    const std::string hashed = staged_name(std::string(300, 'q') + ".json");
    ASSERT_EQ(hashed.size(), std::string(".save-0123456789abcdef.tmp").size());
    for (const std::string& f :
         {std::string(".gone.json.tmp"), hashed, staged_name("gone.json", 42),
          staged_name(std::string(300, 'q') + ".json", 42)})
        for (const char* folder : {"worlds/", "world_items/"}) s.dir.write(folder + f, "[");
    // Not of the staged form: these are listed.
    for (const char* f : {".note.tmp", "plain.tmp", ".save-XYZ.tmp"})
        s.dir.write(std::string("worlds/") + f, "");
    std::vector<std::string> names = s.store.get_world_names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".note.tmp", ".save-XYZ.tmp", "plain.tmp"}));
    EXPECT_EQ(entries_of(s.dir.path() / "world_items"), std::vector<std::string>{});
}

// A staged inventory's name carries its save's digest (as tests/kill/world_states.py computes
// it too), fits in a folder whatever the world's name, is known as its own world's and no other
// world's, never ends in ".json", and is never listed as a world.
TEST(InterruptedSave, AStagedInventorysNameCarriesItsSavesDigest) {
    EXPECT_EQ(digest_hex(save_digest(R"([["air"]])", "{}")), "c58df241678712d5");
    EXPECT_EQ(digest_hex(save_digest("", "")), "db01c3104e99566d");
    EXPECT_EQ(digest_hex(save_digest("abcdefghij", "{\n    \"dirt\": 1\n}")), "328b8bd1096c47df");
    EXPECT_NE(save_digest("ab", "c"), save_digest("a", "bc"));
    const std::uint64_t d = 0x0123456789abcdefULL;
    EXPECT_EQ(staged_name("w.json", d), ".w.json.0123456789abcdef.tmp");
    // 233 + ".json": the longest whose staged inventory's name is not hashed; 250: the longest
    // world name a folder takes.
    for (std::size_t length : {1, 228, 229, 230, 240, 245, 246, 250}) {
        SCOPED_TRACE(length);
        const std::string file = std::string(length, 'n') + ".json";
        const std::string name = staged_name(file, d);
        EXPECT_LE(name.size(), std::size_t{NAME_MAX});
        EXPECT_FALSE(name.ends_with(".json"));
        EXPECT_TRUE(is_staged_name(name));
        EXPECT_EQ(digest_in_staged_name(name, file), d);
        EXPECT_EQ(digest_in_staged_name(name, "m" + file), std::nullopt);
        EXPECT_EQ(digest_in_staged_name(staged_name(file), file), std::nullopt);
        EXPECT_EQ(digest_in_staged_name(staged_name(file, 7), file), 7u);
    }
    Store s;
    ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
    s.dir.write("worlds/" + staged_name("v.json", d), "{}");
    EXPECT_EQ(s.store.get_world_names(), std::vector<std::string>{"w"});
}

// ---- Many interrupted saves at one start -----------------------------------------------------

namespace {
// The disk's file layer, counting the folder listings and syncs.
class CountingFiles : public PosixFiles {
  public:
    int listings = 0, folder_syncs = 0;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override {
        ++listings;
        return PosixFiles::list_dir(dir, error);
    }
    std::optional<std::vector<Entry>> list_entries(const Path& dir, std::string& error) override {
        ++listings;
        return PosixFiles::list_entries(dir, error);
    }
    bool sync_dir(const Path& dir, std::string& error) override {
        ++folder_syncs;
        return PosixFiles::sync_dir(dir, error);
    }
};

// `count` worlds "wNNN" with a save cut short: the even ones before the grid's rename (both
// files staged), the odd ones after it (the inventory staged); and every tenth, a new world
// "nNNN" cut short before its grid was in place.
void stage_many(const TempDir& dir, int count) {
    const std::string g0 = grid_to_json(old_grid), i0 = items_to_json(old_items);
    const std::string g1 = grid_to_json(new_grid), i1 = items_to_json(new_items);
    const std::uint64_t digest = save_digest(g1, i1);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i), file = "w" + n + ".json";
        dir.write("worlds/" + file, i % 2 ? g1 : g0);
        dir.write("world_items/" + file, i0);
        if (i % 2 == 0) dir.write("worlds/" + staged_name(file), g1);
        dir.write("world_items/" + staged_name(file, digest), i1);
        if (i % 10 == 0) {
            dir.write("worlds/" + staged_name("n" + n + ".json"), g1);
            dir.write("world_items/" + staged_name("n" + n + ".json", digest), i1);
        }
    }
}
}  // namespace

// Many worlds with saves cut short: one listing of each folder finds them all, each is finished
// or undone as it would be alone, the strays go, and the folders are synced a few times per
// batch of worlds, not per world.
TEST(ManyInterruptedSaves, OneListingOfEachFolderAndEachSaveFinishedOrUndone) {
    constexpr int count = 300;
    TempDir dir;
    stage_many(dir, count);
    CountingFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    std::vector<std::string> names;
    EXPECT_EQ(stderr_of([&] { names = store.get_world_names(); }), "");
    EXPECT_EQ(names.size(), std::size_t{count});
    // The worlds, their inventories, their infos and the lock folder.
    EXPECT_EQ(files.listings, 4);
    // Three points of the one batch (of up to 4096 worlds), one folder each here, and the root
    // once for the lock folder made.
    EXPECT_LE(files.folder_syncs, 1 + 3);
    for (int i = 0; i < count; ++i) {
        const std::string file = "w" + std::to_string(i) + ".json";
        SCOPED_TRACE(file);
        EXPECT_EQ(dir.read("worlds/" + file), grid_to_json(i % 2 ? new_grid : old_grid));
        EXPECT_EQ(dir.read("world_items/" + file), items_to_json(i % 2 ? new_items : old_items));
    }
    EXPECT_EQ(entries_of(dir.path() / "worlds").size(), std::size_t{count});
    EXPECT_EQ(entries_of(dir.path() / "world_items").size(), std::size_t{count});
}

// A quit asked for during the recovery stops it between two worlds: the worlds not reached are
// left as they are, still listed, and entering one finishes its save then.
TEST(ManyInterruptedSaves, AStopAskedForEndsTheRecoveryAtOnceAndLosesNothing) {
    constexpr int count = 300;
    TempDir dir;
    stage_many(dir, count);
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    int asked = 0;
    store.stop_recovery = [&asked] { return ++asked > 10; };
    EXPECT_EQ(store.get_world_names().size(), std::size_t{count});
    EXPECT_EQ(asked, 11);
    int staged_left = 0;
    for (const std::string& e : entries_of(dir.path() / "world_items"))
        staged_left += is_staged_name(e);
    EXPECT_EQ(staged_left, count - 10 + count / 10) << "the recovery went on past its stop";
    for (int i : {0, 9, 10, 11, count - 1}) {
        const std::string name = "w" + std::to_string(i);
        SCOPED_TRACE(name);
        const auto world = store.load_world(name);
        ASSERT_TRUE(world);
        EXPECT_EQ(world->grid, i % 2 ? new_grid : old_grid);
        EXPECT_EQ(world->items, i % 2 ? new_items : old_items);
    }
    store.stop_recovery = nullptr;
    store.get_world_names();
    EXPECT_EQ(entries_of(dir.path() / "worlds").size(), std::size_t{count});
    EXPECT_EQ(entries_of(dir.path() / "world_items").size(), std::size_t{count});
}

// ---- One world, one player ------------------------------------------------------------------

// A second store (another copy of the game) cannot enter a world the first holds, nor finish or
// undo its saves; it still lists it and can enter other worlds. Once the first lets go, the
// second enters.
TEST(WorldHold, ASecondCopyCannotEnterAHeldWorld) {
    TempDir dir;
    PosixFiles files;
    auto first = std::make_unique<WorldStore>(dir.path(), files, constant(0.5));
    ASSERT_TRUE(first->save_world("w", old_grid, old_items));
    ASSERT_TRUE(first->save_world("v", old_grid, old_items));
    ASSERT_TRUE(first->load_world("w"));
    const auto before = snapshot(dir.path());

    WorldStore second(dir.path(), files, constant(0.5));
    dir.write("world_items/.w.json.tmp", "{}");  // as if the first were saving now
    std::vector<std::string> names;
    EXPECT_EQ(stderr_of([&] { names = second.get_world_names(); }), "");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"v", "w"}));
    EXPECT_EQ(dir.read("world_items/.w.json.tmp"), "{}") << "another copy's save was touched";
    fs::remove(dir.path() / "world_items/.w.json.tmp");

    const std::string err = stderr_of([&] { EXPECT_FALSE(second.load_world("w")); });
    EXPECT_EQ(err,
              "quarrytale: cannot load world \"w\": it is being played in another copy of the "
              "game\n");
    EXPECT_EQ(second.last_error + "\n", err.substr(std::string("quarrytale: ").size()));
    EXPECT_FALSE(second.save_world("w", new_grid, new_items));
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_TRUE(second.load_world("v"));

    first.reset();
    EXPECT_TRUE(second.load_world("w"));
}

// A world reached under another name through links is the same world: while the first copy
// plays "w", a second cannot enter "alias" (its files linked to w's, or its grid alone, or
// through a linked folder), nor save it; once the first lets go it can, and a save through the
// alias replaces w's files and keeps the links.
TEST(WorldHold, ALinkedAliasOfAHeldWorldIsRefusedAsTheWorldItself) {
    const std::string refused =
        "quarrytale: cannot load world \"alias\": it is being played in another copy of the "
        "game\n";
    struct Case {
        const char* what;
        const char* grid_link;   // where worlds/alias.json leads
        const char* items_link;  // where world_items/alias.json leads, or none
    };
    const Case cases[] = {
        {"both files linked", "w.json", "w.json"},
        {"both linked by whole paths", "@worlds/w.json", "@world_items/w.json"},
        {"the grid alone linked", "w.json", nullptr},
        {"a chain of two links", "chain.json", "w.json"},
        {"through a linked folder", "../elsewhere/w.json", "w.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PosixFiles files;
        auto first = std::make_unique<WorldStore>(dir.path(), files, constant(0.5));
        ASSERT_TRUE(first->save_world("w", old_grid, old_items));
        fs::create_directory_symlink(dir.path() / "worlds", dir.path() / "elsewhere");
        auto link = [&](const char* to, const fs::path& at) {
            fs::create_symlink(to[0] == '@' ? dir.path() / (to + 1) : fs::path(to), at);
        };
        fs::create_symlink("w.json", dir.path() / "worlds/chain.json");
        link(c.grid_link, dir.path() / "worlds/alias.json");
        if (c.items_link) link(c.items_link, dir.path() / "world_items/alias.json");
        ASSERT_TRUE(first->load_world("w"));

        WorldStore second(dir.path(), files, constant(0.5));
        EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(second.load_world("alias")); }), refused);
        stderr_of([&] { EXPECT_FALSE(second.save_world("alias", new_grid, new_items)); });
        EXPECT_EQ(dir.read("worlds/w.json"), grid_to_json(old_grid));

        // The holder itself takes the alias for the world it holds.
        EXPECT_TRUE(first->save_world("alias", old_grid, old_items));
        first.reset();
        ASSERT_TRUE(second.load_world("alias"));
        ASSERT_TRUE(second.save_world("alias", new_grid, new_items));
        EXPECT_EQ(dir.read("worlds/w.json"), grid_to_json(new_grid));
        EXPECT_TRUE(fs::is_symlink(dir.path() / "worlds/alias.json"));
        WorldStore third(dir.path(), files, constant(0.5));
        EXPECT_EQ(stderr_of([&] { EXPECT_FALSE(third.load_world("w")); }),
                  "quarrytale: cannot load world \"w\": it is being played in another copy of "
                  "the game\n");
    }
}

// A copy that is killed holds nothing: the kernel lets go of its lock.
TEST(WorldHold, AKilledCopyLeavesTheWorldFree) {
    TempDir dir;
    PosixFiles files;
    {
        WorldStore store(dir.path(), files, constant(0.5));
        ASSERT_TRUE(store.save_world("w", old_grid, old_items));
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WorldStore store(dir.path(), files, constant(0.5));
        const char ok = store.load_world("w") ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    WorldStore store(dir.path(), files, constant(0.5));
    stderr_of([&] { EXPECT_FALSE(store.load_world("w")); });
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(store.load_world("w"));
}

// ---- Entering a world that cannot be saved --------------------------------------------------

// The items file is missing and cannot be written now: the world is not entered (its play
// could not be kept), nothing is left behind, and one line says why.
TEST(WorldEntry, AMissingItemsFileThatCannotBeWrittenKeepsTheWorldOut) {
    using Step = FaultyFiles::Step;
    for (Step step : {Step::create_dir, Step::open, Step::write, Step::sync, Step::rename}) {
        SCOPED_TRACE(FaultyFiles::name(step));
        Session s([](const TempDir& d) { d.write("worlds/w.json", grid_to_json(old_grid)); });
        FaultyFiles failing;
        failing.fail(step, 0, "world_items");
        WorldStore store(s.dir.path(), failing, constant(0.5));
        const Assets& a = assets();
        Game game(a.images, a.font, a.small_font, store, constant(0.5));
        bool entered = true;
        const std::string err = stderr_of([&] { entered = game.start_game("w"); });
        EXPECT_FALSE(entered);
        EXPECT_TRUE(game.start_menu.in_start_menu);
        EXPECT_EQ(line_count(err), 1) << err;
        EXPECT_NE(err.find("cannot load world \"w\": cannot save "), std::string::npos) << err;
        EXPECT_NE(store.last_error.find("world_items/w.json"), std::string::npos)
            << store.last_error;
        EXPECT_EQ(s.dir.read("worlds/w.json"), grid_to_json(old_grid));
        EXPECT_EQ(s.dir.read("world_items/w.json"), "<missing>");
        EXPECT_EQ(entries_of(s.dir.path() / "worlds"), std::vector<std::string>{"w.json"});
    }
}

// ---- Links and permission bits --------------------------------------------------------------

// A world file that is a symbolic link (relative or absolute, to a folder elsewhere) stays the
// same link; the save replaces its target, staged in the target's folder, and leaves nothing
// staged anywhere. The permission bits of each file stay as they were.
TEST(WorldLinks, ASaveReplacesTheTargetAndKeepsTheLinkAndTheMode) {
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute links" : "relative links");
        Store s;
        ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
        const fs::path elsewhere = s.dir.path() / "elsewhere";
        fs::create_directories(elsewhere);
        fs::rename(s.dir.path() / "worlds/w.json", elsewhere / "grid.json");
        fs::rename(s.dir.path() / "world_items/w.json", elsewhere / "items.json");
        const fs::path grid_link_to =
            absolute ? elsewhere / "grid.json" : fs::path("../elsewhere/grid.json");
        const fs::path items_link_to =
            absolute ? elsewhere / "items.json" : fs::path("../elsewhere/items.json");
        fs::create_symlink(grid_link_to, s.dir.path() / "worlds/w.json");
        fs::create_symlink(items_link_to, s.dir.path() / "world_items/w.json");
        ASSERT_EQ(::chmod((elsewhere / "grid.json").c_str(), 0640), 0);
        ASSERT_EQ(::chmod((elsewhere / "items.json").c_str(), 0604), 0);

        ASSERT_TRUE(s.store.save_world("w", new_grid, new_items));
        EXPECT_TRUE(fs::is_symlink(s.dir.path() / "worlds/w.json"));
        EXPECT_TRUE(fs::is_symlink(s.dir.path() / "world_items/w.json"));
        EXPECT_EQ(fs::read_symlink(s.dir.path() / "worlds/w.json"), grid_link_to);
        EXPECT_EQ(fs::read_symlink(s.dir.path() / "world_items/w.json"), items_link_to);
        EXPECT_EQ(s.dir.read("elsewhere/grid.json"), grid_to_json(new_grid));
        EXPECT_EQ(s.dir.read("elsewhere/items.json"), items_to_json(new_items));
        EXPECT_EQ(mode_of(elsewhere / "grid.json"), 0640u);
        EXPECT_EQ(mode_of(elsewhere / "items.json"), 0604u);
        EXPECT_EQ(entries_of(elsewhere), (std::vector<std::string>{"grid.json", "items.json"}));
        EXPECT_EQ(entries_of(s.dir.path() / "worlds"), std::vector<std::string>{"w.json"});
        EXPECT_EQ(entries_of(s.dir.path() / "world_items"), std::vector<std::string>{"w.json"});

        // An interrupted save of a linked world is finished beside the target too.
        s.dir.write("elsewhere/.items.json.tmp", items_to_json(old_items));
        s.store.get_world_names();
        EXPECT_EQ(s.dir.read("elsewhere/items.json"), items_to_json(old_items));
        EXPECT_TRUE(fs::is_symlink(s.dir.path() / "world_items/w.json"));
    }
}

// Files of their own keep their bits through a save; new files get 0666 less the umask.
TEST(WorldModes, ModesAreKeptAndNewFilesFollowTheUmask) {
    Store s;
    const mode_t old_mask = ::umask(027);
    const bool made = s.store.make_world("new");
    ::umask(old_mask);
    ASSERT_TRUE(made);
    EXPECT_EQ(mode_of(s.dir.path() / "worlds/new.json"), 0640u);
    EXPECT_EQ(mode_of(s.dir.path() / "world_items/new.json"), 0640u);
    for (unsigned mode : {0600u, 0644u, 0666u, 0400u}) {
        ASSERT_EQ(::chmod((s.dir.path() / "worlds/new.json").c_str(), mode), 0);
        ASSERT_TRUE(s.store.save_world("new", new_grid, {}));
        EXPECT_EQ(mode_of(s.dir.path() / "worlds/new.json"), mode);
        EXPECT_EQ(mode_of(s.dir.path() / "world_items/new.json"), 0640u);
    }
}

// A link whose target's folder cannot take the staged file fails the save cleanly: the old
// files are whole, nothing is staged, and one line names the target.
TEST(WorldLinks, ATargetFolderThatCannotBeWrittenFailsCleanly) {
    struct Case {
        const char* what;
        bool missing_folder;  // the target's folder is gone, else writing in it fails
    };
    for (const Case c : {Case{"a missing folder", true}, Case{"a failing folder", false}}) {
        SCOPED_TRACE(c.what);
        Store s;
        ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
        const fs::path elsewhere = s.dir.path() / "elsewhere";
        fs::create_directories(elsewhere);
        fs::rename(s.dir.path() / "world_items/w.json", elsewhere / "items.json");
        const fs::path target =
            c.missing_folder ? s.dir.path() / "gone/items.json" : elsewhere / "items.json";
        fs::create_symlink(target, s.dir.path() / "world_items/w.json");
        if (!c.missing_folder) {
            s.files.fail(FaultyFiles::Step::open, 0, "/elsewhere/");
        }
        const auto before = snapshot(s.dir.path());
        bool saved = true;
        const std::string err =
            stderr_of([&] { saved = s.store.save_world("w", new_grid, new_items); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(line_count(err), 1) << err;
        EXPECT_NE(err.find(target.parent_path().string()), std::string::npos) << err;
        EXPECT_EQ(snapshot(s.dir.path()), before);
    }
}

// ---- What is saved loads back ---------------------------------------------------------------

// The files are written in the JSON library's own layout (4-space indent, ASCII only) without
// building its tree, and the sizes a save would write, found without writing, are the sizes it
// writes: every kind of escape, the edges of each UTF-8 length, and empty containers.
TEST(WrittenSize, TheLayoutIsTheLibrarysAndItsSizeIsKnownBeforehand) {
    const std::vector<std::string> names = {
        "a",
        "q\"uote",
        "back\\slash",
        "sl/ash",
        "\b\f\n\r\t",
        "\x01\x1f",
        "\x7f",
        "\xC2\x80",            // U+0080, the first of two bytes
        "\xDF\xBF",            // U+07FF
        "\xE0\xA0\x80",        // U+0800, the first of three bytes
        "\xED\x9F\xBF",        // U+D7FF, below the surrogates
        "\xEF\xBF\xBF",        // U+FFFF
        "\xF0\x90\x80\x80",    // U+10000, the first written as a pair
        "\xF4\x8F\xBF\xBF",    // U+10FFFF, the last
        "\xF0\x9F\x98\x80 x",  // an emoji among letters
    };
    using OrderedJson = nlohmann::ordered_json;
    std::vector<TileGrid> grids = {TileGrid(), flat_world(), TileGrid(3, 2, tile::stone)};
    grids.push_back(grid_of({names}));
    std::vector<std::vector<std::string>> column;
    for (const auto& n : names) column.push_back({n});
    grids.push_back(grid_of(column));
    for (const TileGrid& g : grids) {
        OrderedJson rows = OrderedJson::array();
        for (int y = 0; y < g.rows(); ++y) {
            OrderedJson row = OrderedJson::array();
            for (int x = 0; x < g.cols(); ++x) row.push_back(std::string(g.name(x, y)));
            rows.push_back(row);
        }
        const std::string text = grid_to_json(g);
        EXPECT_EQ(text, rows.dump(4, ' ', true));
        EXPECT_EQ(grid_json_size(g), text.size()) << text;
    }
    using L = std::numeric_limits<ItemCounts::Count>;
    std::vector<ItemCounts> inventories = {
        {},
        {{"dirt", 0}},
        {{"dirt", 3}, {"\xE2\x82\xAC", -12}, {"a\"b", L::max()}, {"\x02", L::min()}},
    };
    ItemCounts every_name;
    for (const auto& n : names) every_name.set(n, 1);
    inventories.push_back(every_name);
    for (const ItemCounts& i : inventories) {
        OrderedJson obj = OrderedJson::object();
        for (const auto& [name, count] : i) obj[name] = count;
        const std::string text = items_to_json(i);
        EXPECT_EQ(text, obj.dump(4, ' ', true));
        EXPECT_EQ(items_json_size(i), text.size()) << text;
    }
}

// A name that is not UTF-8 cannot be written as JSON: the save fails with one line and the old
// files stay whole, whichever file holds it.
TEST(WrittenSize, ANameThatIsNotUtf8FailsTheSaveCleanly) {
    for (const std::string bad : {"\xFF", "\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\xAF"}) {
        for (bool in_grid : {true, false}) {
            Store s;
            ASSERT_TRUE(s.store.save_world("w", old_grid, old_items));
            const auto before = snapshot(s.dir.path());
            const TileGrid grid = in_grid ? grid_of({{"air", bad}}) : old_grid;
            const ItemCounts items = in_grid ? old_items : ItemCounts{{bad, 1}};
            bool saved = true;
            const std::string err =
                stderr_of([&] { saved = s.store.save_world("w", grid, items); });
            EXPECT_FALSE(saved);
            EXPECT_EQ(line_count(err), 1) << err;
            EXPECT_EQ(snapshot(s.dir.path()), before);
        }
    }
}
