// SPDX-License-Identifier: GPL-3.0-or-later
// Saving when the file system fails: every step of writing a world file made to fail in turn,
// a really full disk, and a game that keeps running after a save it could not make.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "core/world_info.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {

using Step = FaultyFiles::Step;
constexpr auto& all_steps = FaultyFiles::write_steps;

TileGrid changed_world() {
    TileGrid g = flat_world();
    g.set(3, 3, "stone");
    g.set(7, 25, "iron");
    return g;
}

const std::string grid_file = "worlds/w.json";
const std::string items_file = "world_items/w.json";
const std::string info_file = "world_info/w.json";

// The player's place the changed world is saved with.
WorldInfo changed_info() {
    WorldInfo info;
    info.place = PlayerPlace{320, 224, true, "dirt"};
    return info;
}

// A store over a scratch folder holding world "w" as first saved, its clock stopped.
struct SavedWorld : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
    std::map<std::string, std::string> old_files;

    void SetUp() override {
        store.clock = [] { return 1000; };
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
        old_files = snapshot(dir.path(), Tree::files);
        ASSERT_EQ(old_files.size(), 3u);
    }
};

}  // namespace

// Each step of a save fails in turn, on each of its calls: the grid's, the items', the info's,
// and for the folder syncs also the three after the replacements. Then the game starts again (a
// new store lists the worlds). A failure before the grid's rename leaves the old files; the
// grid's rename is the moment the save counts, so a failure after it leaves the new files once
// the start has put the staged ones in place. The three are never mixed after a start, nothing
// staged is left, and the failure is one line on stderr naming the file and the reason.
TEST_F(SavedWorld, EveryFailingStepThenAStartLeavesAllOldOrAllNew) {
    const std::string new_grid = grid_to_json(changed_world());
    const std::string new_items = items_to_json({{"dirt", 4}, {"stone", 1}});
    WorldInfo stamped = changed_info();
    stamped.last_played = 1000;
    const std::string new_info = info_to_json(stamped);
    struct Case {
        Step step;
        int call;
        const std::string& named;  // the file the line names
        bool saved_counts;         // whether the grid was replaced before the failure
    };
    const std::string locks = lock_folder_name;
    const Case cases[] = {
        // the folder of the worlds' locks (for the players' lock, then the world's), then the
        // grid's, the inventory's and the info's
        {Step::create_dir, 1, locks, false},
        {Step::create_dir, 2, locks, false},
        {Step::create_dir, 3, grid_file, false},
        {Step::create_dir, 4, items_file, false},
        {Step::create_dir, 5, info_file, false},
        {Step::open, 1, grid_file, false},
        {Step::open, 2, items_file, false},
        {Step::open, 3, info_file, false},
        {Step::write, 1, grid_file, false},
        {Step::write, 2, items_file, false},
        {Step::write, 3, info_file, false},
        {Step::flush, 1, grid_file, false},
        {Step::flush, 2, items_file, false},
        {Step::flush, 3, info_file, false},
        {Step::sync, 1, grid_file, false},
        {Step::sync, 2, items_file, false},
        {Step::sync, 3, info_file, false},
        {Step::close, 1, grid_file, false},
        {Step::close, 2, items_file, false},
        {Step::close, 3, info_file, false},
        // the staged grid's folder, then the staged inventory's and info's
        {Step::sync_dir, 1, grid_file, false},
        {Step::sync_dir, 2, items_file, false},
        {Step::sync_dir, 3, info_file, false},
        {Step::rename, 1, grid_file, false},
        // between the replacements
        {Step::rename, 2, items_file, true},
        {Step::rename, 3, info_file, true},
        // the folders after the replacements
        {Step::sync_dir, 4, grid_file, true},
        {Step::sync_dir, 5, items_file, true},
        {Step::sync_dir, 6, info_file, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FaultyFiles::name(c.step)) + " call " + std::to_string(c.call));
        // Back to the first save before each case.
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
        files.fail(c.step, c.call);
        testing::internal::CaptureStderr();
        const bool saved =
            store.save_world("w", changed_world(), {{"dirt", 4}, {"stone", 1}}, changed_info());
        const std::string err = testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_FALSE(saved);
        const auto lines = lines_of(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_NE(lines[0].find("quarrytale: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(FaultyFiles::reason(c.step)), std::string::npos) << lines[0];
        // Before the start, the grid is already new exactly when the save counted.
        EXPECT_TRUE(snapshot(dir.path(), Tree::files).at(grid_file) ==
                    (c.saved_counts ? new_grid : old_files[grid_file]));

        PosixFiles real;
        WorldStore next_start(dir.path(), real, constant(0.5));
        EXPECT_EQ(next_start.get_world_names(), std::vector<std::string>{"w"});
        const auto now = snapshot(dir.path(), Tree::files);
        std::set<std::string> names;
        for (const auto& [n, bytes] : now) names.insert(n);
        EXPECT_EQ(names, (std::set<std::string>{grid_file, items_file, info_file}))
            << "a staged file was left";
        EXPECT_TRUE(now.at(grid_file) == (c.saved_counts ? new_grid : old_files[grid_file]))
            << "grid file not as expected";
        EXPECT_TRUE(now.at(items_file) == (c.saved_counts ? new_items : old_files[items_file]))
            << "items file not as expected";
        EXPECT_TRUE(now.at(info_file) == (c.saved_counts ? new_info : old_files[info_file]))
            << "info file not as expected";
    }
}

// A world saved after a failure is whole: the failed attempt left nothing that gets in the way.
TEST_F(SavedWorld, ASaveAfterAFailedOneWorks) {
    for (Step step : all_steps) {
        SCOPED_TRACE(FaultyFiles::name(step));
        files.fail(step, 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.save_world("w", changed_world(), {{"wood", 2}}));
        testing::internal::GetCapturedStderr();
        files.heal();
        ASSERT_TRUE(store.save_world("w", changed_world(), {{"wood", 2}}));
        const auto world = store.load_world("w");
        ASSERT_TRUE(world);
        EXPECT_EQ(world->grid, changed_world());
        EXPECT_EQ(world->items, (ItemCounts{{"wood", 2}}));
        EXPECT_EQ(snapshot(dir.path(), Tree::files).size(), 3u);
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
    }
}

// The longest name a folder takes, whose temporary file needs a shorter name of its own: each
// step failing still leaves nothing but the old files.
TEST_F(SavedWorld, ALongNameFailsAsCleanly) {
    const std::string name(250, 'n');
    ASSERT_TRUE(store.save_world(name, flat_world(), {}));
    const auto before = snapshot(dir.path(), Tree::files);
    ASSERT_EQ(before.size(), 6u);
    for (Step step : all_steps) {
        if (step == Step::sync_dir) continue;  // the new file is in place by then
        SCOPED_TRACE(FaultyFiles::name(step));
        files.fail(step, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.save_world(name, changed_world(), {{"dirt", 1}}));
        testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_EQ(snapshot(dir.path(), Tree::files), before);
    }
    ASSERT_TRUE(store.save_world(name, changed_world(), {{"dirt", 1}}));
    EXPECT_EQ(store.load_world(name)->grid, changed_world());
}

namespace {
// A whole game over a store whose file layer can be made to fail.
struct FaultyGame : ::testing::Test {
    FaultyFiles files;
    std::optional<Session> s;

    void start(const Session::Setup& setup = {}) { s.emplace(files, setup); }
    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {}) {
        s->frame(events, held);
    }
    // Mines grass cell (column, 10) of the flat world, the player standing still on the grass
    // with the camera it has there.
    void mine_grass(int column) {
        HeldInput hold =
            left_held_at(column * 32 + 16 - s->game->cam_x, 10 * 32 + 16 - s->game->cam_y);
        frame({Event::mouse_down(hold.mouse_x, hold.mouse_y)}, hold);
        for (int i = 0; i < 45; ++i) frame({}, hold);
        frame({Event::mouse_up(hold.mouse_x, hold.mouse_y)});
    }
};
}  // namespace

// The exit save fails (for each step in turn): the game says so, keeps running frames with
// everything as it was, and a later save writes the world with every change.
TEST_F(FaultyGame, AFailedSaveLeavesTheGameRunning) {
    start([](const TempDir& dir) {
        dir.write(grid_file, grid_to_json(flat_world()));
        dir.write(items_file, "{}");
    });
    Game* game = s->game.get();
    const TempDir& dir = s->dir;
    ASSERT_TRUE(game->enter_world("w"));
    for (int i = 0; i < 60; ++i) frame();  // land on the grass
    const auto old_files = snapshot(dir.path(), Tree::files);

    int column = 8;  // columns 8 to 15 of the grass are in the window
    for (Step step : all_steps) {
        SCOPED_TRACE(FaultyFiles::name(step));
        mine_grass(column++);
        files.fail(step, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game->exit_save());
        const std::string err = testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_EQ(lines_of(err).size(), 1u) << err;
        if (step != Step::sync_dir) {
            EXPECT_EQ(snapshot(dir.path(), Tree::files), old_files);
        }

        // Play goes on: the crafting screen opens and closes, the bar takes a click and shows its
        // tooltip, and the world keeps its frames.
        frame({Event::key_down(Key::e, "e")});
        frame();
        frame({Event::key_down(Key::e, "e")});
        HeldInput ctrl;
        ctrl.left_ctrl = true;
        ctrl.mouse_x = 40;
        ctrl.mouse_y = 540;
        frame({Event::mouse_down(40, 540)}, ctrl);
        for (int i = 0; i < 30; ++i) frame({}, ctrl);
        EXPECT_EQ(game->hotbar.selected_item, "dirt");
        game->hotbar.selected_item.reset();
        EXPECT_TRUE(game->running);
        EXPECT_FALSE(game->start_menu.in_start_menu);
        EXPECT_FALSE(game->craft_menu.is_open);
    }
    const int mined = static_cast<int>(std::size(all_steps));
    EXPECT_EQ(game->hotbar.items.get("dirt"), mined);

    ASSERT_TRUE(game->exit_save());
    const auto world = s->store.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->grid, game->tilemap.map);
    EXPECT_EQ(world->items.get("dirt"), mined);
}

// Making a world whose files cannot be written (each step in turn, for either file) leaves
// nothing behind, says so in one line, and keeps the start menu typing the name, so that the
// name can be edited and Return can try again.
TEST_F(FaultyGame, AFailedNewWorldLeavesNothingAndKeepsTheName) {
    start();
    Game* game = s->game.get();
    const TempDir& dir = s->dir;
    frame({Event::mouse_down(110, 70)});
    frame({Event::key_down(Key::other, "c"), Event::key_down(Key::other, "a"),
           Event::key_down(Key::other, "v")});
    ASSERT_EQ(game->start_menu.world_make_name, "cav");
    for (Step step : all_steps) {
        for (int call : {1, 2}) {
            SCOPED_TRACE(std::string(FaultyFiles::name(step)) + " " + std::to_string(call));
            files.fail(step, call);
            testing::internal::CaptureStderr();
            frame({Event::key_down(Key::enter)});
            for (int i = 0; i < 3; ++i) frame();
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(files.failures(), 1);
            files.heal();
            EXPECT_TRUE(game->start_menu.in_start_menu);
            EXPECT_TRUE(game->start_menu.makeing_world);
            EXPECT_FALSE(game->in_world_name);
            EXPECT_EQ(game->start_menu.world_make_name, "cav");
            EXPECT_TRUE(snapshot(dir.path(), Tree::files).empty());
            EXPECT_EQ(line_count(err), 1) << err;
            EXPECT_NE(err.find(FaultyFiles::reason(step)), std::string::npos) << err;
        }
    }
    frame({Event::key_down(Key::backspace), Event::key_down(Key::other, "e"),
           Event::key_down(Key::enter)});
    EXPECT_EQ(game->in_world_name, "cae");
    EXPECT_EQ(snapshot(dir.path(), Tree::files).size(), 3u);
}

namespace {
// A 64 KiB tmpfs mounted in a scratch folder, for a disk that really fills up. Mounting needs
// root (or CAP_SYS_ADMIN); where it is refused the tests that need it are skipped.
struct SmallDisk : ::testing::Test {
    TempDir dir;
    fs::path disk = dir.path() / "disk";
    bool mounted = false;

    void SetUp() override {
        fs::create_directories(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
    }
};

TileGrid small_world(const char* ground) {
    TileGrid g(40, 12, tile::air);
    for (int x = 0; x < 40; ++x) g.set(x, 8, ground);
    return g;
}
}  // namespace

TEST_F(SmallDisk, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
    PosixFiles files;
    WorldStore store(disk, files, constant(0.5));
    ASSERT_TRUE(store.save_world("w", small_world("grass"), {{"dirt", 1}}));
    const auto old_files = snapshot(disk, Tree::files);

    // Fill what is left with a file of its own.
    {
        std::FILE* f = std::fopen((disk / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    auto expected = old_files;
    expected["filler"] = snapshot(disk, Tree::files).at("filler");

    // A full-size world cannot fit.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.save_world("w", changed_world(), {{"dirt", 2}}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(snapshot(disk, Tree::files), expected)
        << "the old files changed or a temporary file was left";
    ASSERT_EQ(lines_of(err).size(), 1u) << err;
    EXPECT_NE(err.find("worlds/w.json"), std::string::npos) << err;
    EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;

    // With room again the same save goes through.
    fs::remove(disk / "filler");
    ASSERT_TRUE(store.save_world("w", small_world("stone"), {{"dirt", 2}}));
    const auto world = store.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->grid, small_world("stone"));
}
