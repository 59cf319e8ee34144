// Saving when the file system fails: every step of writing a world file made to fail in turn,
// a really full disk, and a game that keeps running after a save it could not make.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {

enum class Step { open, write, flush, sync, close, rename, sync_dir };

const char* step_name(Step s) {
    switch (s) {
        case Step::open:
            return "open";
        case Step::write:
            return "write";
        case Step::flush:
            return "flush";
        case Step::sync:
            return "sync";
        case Step::close:
            return "close";
        case Step::rename:
            return "rename";
        case Step::sync_dir:
            return "sync_dir";
    }
    return "?";
}

constexpr Step all_steps[] = {Step::open,  Step::write,  Step::flush,   Step::sync,
                              Step::close, Step::rename, Step::sync_dir};

// The real disk, except that one step fails: on its `nth` call (1 is the grid file's, 2 the
// items file's) or, with nth 0, on every call. The failing step does no harm of its own: a
// failing close still closes, so nothing leaks.
class FaultyFiles : public FileOps {
  public:
    std::optional<Step> failing;
    int nth = 0;

    void fail(Step s, int on_call) {
        failing = s;
        nth = on_call;
        calls_.clear();
    }
    void heal() { failing.reset(); }
    static std::string reason(Step s) {
        return std::string("injected ") + step_name(s) + " failure";
    }

    std::FILE* open(const Path& path, std::string& error) override {
        if (hit(Step::open, error)) return nullptr;
        return FileOps::open(path, error);
    }
    bool write(std::FILE* f, const std::string& data, std::string& error) override {
        return !hit(Step::write, error) && FileOps::write(f, data, error);
    }
    bool flush(std::FILE* f, std::string& error) override {
        return !hit(Step::flush, error) && FileOps::flush(f, error);
    }
    bool sync(std::FILE* f, std::string& error) override {
        return !hit(Step::sync, error) && FileOps::sync(f, error);
    }
    bool close(std::FILE* f, std::string& error) override {
        if (hit(Step::close, error)) {
            std::string ignored;
            FileOps::close(f, ignored);
            return false;
        }
        return FileOps::close(f, error);
    }
    bool rename(const Path& from, const Path& to, std::string& error) override {
        return !hit(Step::rename, error) && FileOps::rename(from, to, error);
    }
    bool sync_dir(const Path& dir, std::string& error) override {
        return !hit(Step::sync_dir, error) && FileOps::sync_dir(dir, error);
    }

  private:
    bool hit(Step s, std::string& error) {
        if (failing != s) return false;
        const int call = ++calls_[s];
        if (nth != 0 && call != nth) return false;
        error = reason(s);
        return true;
    }
    std::map<Step, int> calls_;
};

// Every file under `root` but the lock files, as paths relative to it, with the bytes each holds.
std::map<std::string, std::string> files_under(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().parent_path().filename() == lock_folder_name) continue;
        std::ifstream in(e.path(), std::ios::binary);
        out[fs::relative(e.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TileGrid changed_world() {
    TileGrid g = flat_world();
    g.set(3, 3, "stone");
    g.set(7, 25, "iron");
    return g;
}

const std::string grid_file = "worlds/w.json";
const std::string items_file = "world_items/w.json";

// A store over a scratch folder holding world "w" as first saved.
struct SavedWorld : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
    std::map<std::string, std::string> old_files;

    void SetUp() override {
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
        old_files = files_under(dir.path());
        ASSERT_EQ(old_files.size(), 2u);
    }
};

}  // namespace

// Each step of a save fails in turn, on each of its calls: the grid's, the items', and for the
// folder syncs also the two after the replacements. Then the game starts again (a new store
// lists the worlds). A failure before the grid's rename leaves both old files; the grid's
// rename is the moment the save counts, so a failure after it leaves both new files once the
// start has put the staged inventory in place. The pair is never mixed after a start, nothing
// staged is left, and the failure is one line on stderr naming the file and the reason.
TEST_F(SavedWorld, EveryFailingStepThenAStartLeavesBothOldOrBothNew) {
    const std::string new_grid = grid_to_json(changed_world());
    const std::string new_items = items_to_json({{"dirt", 4}, {"stone", 1}});
    struct Case {
        Step step;
        int call;
        const std::string& named;  // the file the line names
        bool saved_counts;         // whether the grid was replaced before the failure
    };
    const Case cases[] = {
        {Step::open, 1, grid_file, false},
        {Step::open, 2, items_file, false},
        {Step::write, 1, grid_file, false},
        {Step::write, 2, items_file, false},
        {Step::flush, 1, grid_file, false},
        {Step::flush, 2, items_file, false},
        {Step::sync, 1, grid_file, false},
        {Step::sync, 2, items_file, false},
        {Step::close, 1, grid_file, false},
        {Step::close, 2, items_file, false},
        // the staged grid's folder, then the staged inventory's
        {Step::sync_dir, 1, grid_file, false},
        {Step::sync_dir, 2, items_file, false},
        {Step::rename, 1, grid_file, false},
        // between the two replacements
        {Step::rename, 2, items_file, true},
        // the folders after the replacements
        {Step::sync_dir, 3, grid_file, true},
        {Step::sync_dir, 4, items_file, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(step_name(c.step)) + " call " + std::to_string(c.call));
        // Back to the first save before each case.
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
        files.fail(c.step, c.call);
        testing::internal::CaptureStderr();
        const bool saved = store.save_world("w", changed_world(), {{"dirt", 4}, {"stone", 1}});
        const std::string err = testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_FALSE(saved);
        const auto lines = lines_of(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_NE(lines[0].find("quarrytale: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(FaultyFiles::reason(c.step)), std::string::npos) << lines[0];
        // Before the start, the grid is already new exactly when the save counted.
        EXPECT_TRUE(files_under(dir.path()).at(grid_file) ==
                    (c.saved_counts ? new_grid : old_files[grid_file]));

        FileOps real;
        WorldStore next_start(dir.path(), real, constant(0.5));
        EXPECT_EQ(next_start.get_world_names(), std::vector<std::string>{"w"});
        const auto now = files_under(dir.path());
        std::set<std::string> names;
        for (const auto& [n, bytes] : now) names.insert(n);
        EXPECT_EQ(names, (std::set<std::string>{grid_file, items_file}))
            << "a staged file was left";
        EXPECT_TRUE(now.at(grid_file) == (c.saved_counts ? new_grid : old_files[grid_file]))
            << "grid file not as expected";
        EXPECT_TRUE(now.at(items_file) == (c.saved_counts ? new_items : old_files[items_file]))
            << "items file not as expected";
    }
}

// A world saved after a failure is whole: the failed attempt left nothing that gets in the way.
TEST_F(SavedWorld, ASaveAfterAFailedOneWorks) {
    for (Step step : all_steps) {
        SCOPED_TRACE(step_name(step));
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
        EXPECT_EQ(files_under(dir.path()).size(), 2u);
        ASSERT_TRUE(store.save_world("w", flat_world(), {{"dirt", 3}}));
    }
}

// The longest name a folder takes, whose temporary file needs a shorter name of its own: each
// step failing still leaves nothing but the old files.
TEST_F(SavedWorld, ALongNameFailsAsCleanly) {
    const std::string name(250, 'n');
    ASSERT_TRUE(store.save_world(name, flat_world(), {}));
    const auto before = files_under(dir.path());
    ASSERT_EQ(before.size(), 4u);
    for (Step step : all_steps) {
        if (step == Step::sync_dir) continue;  // the new file is in place by then
        SCOPED_TRACE(step_name(step));
        files.fail(step, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store.save_world(name, changed_world(), {{"dirt", 1}}));
        testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_EQ(files_under(dir.path()), before);
    }
    ASSERT_TRUE(store.save_world(name, changed_world(), {{"dirt", 1}}));
    EXPECT_EQ(store.load_world(name)->grid, changed_world());
}

namespace {
// A whole game over a store whose file layer can be made to fail.
struct FaultyGame : ::testing::Test {
    TempDir dir;
    FaultyFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
    std::unique_ptr<Game> game;
    std::unique_ptr<Canvas> canvas = offscreen();

    void start() {
        const Assets& a = assets();
        game = std::make_unique<Game>(a.images, a.font, a.small_font, store, constant(0.5));
    }
    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {}) {
        game->frame(events, held, *canvas);
    }
    // Mines grass cell (column, 10) of the flat world, the player standing still on the grass
    // with the camera it has there.
    void mine_grass(int column) {
        HeldInput hold;
        hold.mouse_left = true;
        hold.mouse_x = column * 32 + 16 - game->cam_x;
        hold.mouse_y = 10 * 32 + 16 - game->cam_y;
        frame({Event::mouse_down(hold.mouse_x, hold.mouse_y)}, hold);
        for (int i = 0; i < 45; ++i) frame({}, hold);
        frame({Event::mouse_up(hold.mouse_x, hold.mouse_y)});
    }
};
}  // namespace

// The exit save fails (for each step in turn): the game says so, keeps running frames with
// everything as it was, and a later save writes the world with every change.
TEST_F(FaultyGame, AFailedSaveLeavesTheGameRunning) {
    dir.write(grid_file, grid_to_json(flat_world()));
    dir.write(items_file, "{}");
    start();
    ASSERT_TRUE(game->start_game("w"));
    game->in_world_name = "w";
    for (int i = 0; i < 60; ++i) frame();  // land on the grass
    const auto old_files = files_under(dir.path());

    int column = 10;
    for (Step step : all_steps) {
        SCOPED_TRACE(step_name(step));
        mine_grass(column++);
        files.fail(step, 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game->exit_save());
        const std::string err = testing::internal::GetCapturedStderr();
        files.heal();
        EXPECT_EQ(lines_of(err).size(), 1u) << err;
        if (step != Step::sync_dir) {
            EXPECT_EQ(files_under(dir.path()), old_files);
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
    const auto world = store.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->grid, game->tilemap.map);
    EXPECT_EQ(world->items.get("dirt"), mined);
}

// Making a world whose files cannot be written (each step in turn, for either file) leaves
// nothing behind and keeps the start menu with the typed name, so Return can try again.
TEST_F(FaultyGame, AFailedNewWorldLeavesNothingAndKeepsTheName) {
    fs::create_directories(dir.path() / "worlds");
    fs::create_directories(dir.path() / "world_items");
    start();
    frame({Event::mouse_down(110, 70)});
    frame({Event::key_down(Key::other, "c"), Event::key_down(Key::other, "a"),
           Event::key_down(Key::other, "v")});
    ASSERT_EQ(game->start_menu.world_make_name, "cav");
    for (Step step : all_steps) {
        for (int call : {1, 2}) {
            SCOPED_TRACE(std::string(step_name(step)) + " " + std::to_string(call));
            files.fail(step, call);
            testing::internal::CaptureStderr();
            frame({Event::key_down(Key::enter)});
            const std::string err = testing::internal::GetCapturedStderr();
            files.heal();
            EXPECT_TRUE(game->start_menu.in_start_menu);
            EXPECT_FALSE(game->in_world_name);
            EXPECT_EQ(game->start_menu.world_make_name, "cav");
            EXPECT_TRUE(files_under(dir.path()).empty());
            EXPECT_FALSE(err.empty());
            EXPECT_NE(err.find(FaultyFiles::reason(step)), std::string::npos) << err;
        }
    }
    frame({Event::key_down(Key::enter)});
    EXPECT_EQ(game->in_world_name, "cav");
    EXPECT_EQ(files_under(dir.path()).size(), 2u);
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
    FileOps files;
    WorldStore store(disk, files, constant(0.5));
    ASSERT_TRUE(store.save_world("w", small_world("grass"), {{"dirt", 1}}));
    const auto old_files = files_under(disk);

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
    expected["filler"] = files_under(disk).at("filler");

    // A full-size world cannot fit.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.save_world("w", changed_world(), {{"dirt", 2}}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(files_under(disk), expected) << "the old files changed or a temporary file was left";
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
