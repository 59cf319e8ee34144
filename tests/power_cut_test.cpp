// SPDX-License-Identifier: GPL-3.0-or-later
// Power cuts and kills at every moment of a save, of the start-up's recovery of an interrupted
// save, and of a whole session: every disk a crash could leave (tests/power_cut.h says which) is
// started from as the game starts (the worlds listed, each entered), and crashes during that
// start are followed in turn, until no new disk appears. On every disk each world is listed
// once, both of its files parse, they are of one version, and no version that a save which
// returned had written is lost.
#include "power_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <sstream>
#include <unordered_set>

#include "base/settings.h"
#include "core/save_digest.h"
#include "core/world_info.h"
#include "core/world_moves.h"
#include "core/world_save.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
const fs::path root = "/game";

struct World {
    TileGrid grid;
    ItemCounts items;
    // As the info file holds it (none: the world has no info file, as one the game before the
    // third file stored).
    std::optional<WorldInfo> info;
};

// The time every store of these tests gives as its clock, so that each save's info is known.
constexpr std::int64_t now_seconds = 1000;

// A store as the game makes it, its clock stopped.
struct TestStore : WorldStore {
    explicit TestStore(FileOps& files) : WorldStore(root, files, constant(0.5)) {
        clock = [] { return now_seconds; };
    }
};

// The info a save writes of the player at (x, 224).
WorldInfo info_at(int x, bool facing_right = false) {
    WorldInfo info;
    info.place = PlayerPlace{x, 224, facing_right, "dirt"};
    info.last_played = now_seconds;
    return info;
}

// What world "w" (or a world of another name) held, version by version (0 is what was stored
// before, or what its making or its entry wrote), and world "x", which no step touches, when the
// disk holds it.
struct Story {
    std::vector<World> w;
    World x{grid_of({{"air", "wood"}, {"stone", "stone"}}), {{"wood", 7}}, info_at(0)};
    std::string name = "w";
    bool with_x = true;

    DiskImage stored() const {
        DiskImage d;
        put(d, name, w.at(0));
        if (with_x) put(d, "x", x);
        return d;
    }
    static void put(DiskImage& d, const std::string& world, const World& v) {
        d.put(root / "worlds" / (world + ".json"), grid_to_json(v.grid));
        d.put(root / "world_items" / (world + ".json"), items_to_json(v.items));
        if (v.info) d.put(root / "world_info" / (world + ".json"), info_to_json(*v.info));
    }
    // The names the start screen lists, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out{name};
        if (with_x) out.push_back("x");
        std::sort(out.begin(), out.end());
        return out;
    }
};

// 40 × 30 like the flat world: air above row 10, grass on row 10, dirt to row 19, stone below.
TileGrid small_flat() {
    std::vector<std::vector<std::string>> rows;
    for (int y = 0; y < 30; ++y)
        rows.emplace_back(40, y < 10 ? "air" : y == 10 ? "grass" : y < 20 ? "dirt" : "stone");
    return grid_of(rows);
}

// The game's lines on stderr, kept while it lives.
class QuietStderr {
  public:
    QuietStderr() : old_(std::cerr.rdbuf(out_.rdbuf())) {}
    ~QuietStderr() { std::cerr.rdbuf(old_); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::streambuf* old_;
};

// The disk's files, each with the start of its bytes, for a failure's message.
std::string describe(const DiskImage& disk) {
    std::string out;
    for (const auto& [path, data] : disk.files) {
        std::string shown;
        for (char c : data.substr(0, 24))
            shown += c == '\0'   ? std::string("\\0")
                     : c == '\n' ? std::string(" ")
                                 : std::string(1, c);
        out += "\n    " + path + " (" + std::to_string(data.size()) + " bytes): " + shown;
    }
    return out;
}

// Whether a loaded world is version `v`: its grid, its inventory and its info (a world without
// its info file enters with a new world's).
bool is_version(const LoadedWorld& world, const World& v) {
    return v.grid == world.grid && v.items == world.items &&
           world.info == (v.info ? v.info : WorldInfo{});
}

std::string version_of(const LoadedWorld& world, const std::vector<World>& versions) {
    std::string grid = "none", items = "none", info = "none";
    for (std::size_t i = 0; i < versions.size(); ++i) {
        if (versions[i].grid == world.grid) grid = std::to_string(i);
        if (versions[i].items == world.items) items = std::to_string(i);
        if (world.info == (versions[i].info ? versions[i].info : WorldInfo{}))
            info = std::to_string(i);
    }
    return "the grid of version " + grid + " with the inventory of version " + items +
           " and the info of version " + info;
}

// What a start left staged (a staged file of a save, a journal of a rename or a delete), if
// anything.
std::string left_staged(PowerCutFiles& files) {
    for (const char* folder : {"worlds", "world_items", "world_info"}) {
        std::string error;
        const auto entries = files.list_dir(root / folder, error);
        for (const auto& e : entries.value_or(std::vector<std::string>{}))
            if (is_staged_name(e) || is_journal_name(e))
                return std::string("left staged: ") + folder + "/" + e;
    }
    return {};
}

// The game's start on `files`: the worlds listed, then each entered, as the start screen and a
// click on its line do. Empty when every rule holds, else what broke.
// A floor below 0: no save of the world had returned yet (it was being made), so it may be
// missing, but then wholly: nothing of it is left to keep its name from being used.
std::string start_and_enter(PowerCutFiles& files, int floor, const Story& story) {
    QuietStderr quiet;
    TestStore store(files);
    std::vector<std::string> names = store.get_world_names();
    std::sort(names.begin(), names.end());
    std::vector<std::string> others = story.names();
    std::erase(others, story.name);
    if (floor < 0 && names == others) {
        if (store.world_files_exist(story.name))
            return "world \"" + story.name +
                   "\" is not listed, yet files of its name are left, which keep the name from "
                   "being used" +
                   quiet.text();
    } else if (names != story.names()) {
        std::string listed;
        for (const auto& n : names) listed += " \"" + n + "\"";
        return "the start screen lists" + listed + quiet.text();
    }
    for (const std::string& name : names) {
        const auto world = store.load_world(name);
        if (!world) return "world \"" + name + "\" cannot be entered: " + store.last_error;
        if (name == "x") {
            if (!is_version(*world, story.x)) return "world \"x\" changed";
            continue;
        }
        bool whole = false;
        for (std::size_t v = static_cast<std::size_t>(std::max(floor, 0)); v < story.w.size(); ++v)
            whole = whole || is_version(*world, story.w[v]);
        if (!whole)
            return "world \"" + name + "\" holds " + version_of(*world, story.w) +
                   " (a save of version " + std::to_string(floor) + " had returned)" + quiet.text();
    }
    return left_staged(files);
}

struct Tally {
    std::size_t tried = 0;
    std::size_t failed = 0;
    std::vector<std::string> examples;
};

// What a start on a disk must find: empty when every rule holds, else what broke.
using StartCheck = std::function<std::string(PowerCutFiles& files, int floor)>;

// Starts the game on every disk a crash during `recorded` could leave under `model`, and on
// every disk a crash during one of those starts could leave, until no new disk appears.
Tally explore(const PowerCutFiles& recorded, CutModel model, const StartCheck& start) {
    Tally t;
    std::unordered_set<std::uint64_t> seen;
    std::deque<std::pair<DiskImage, int>> todo;
    auto found = [&](const DiskImage& disk, int floor) {
        const std::uint64_t key =
            digest_of(disk) ^ (static_cast<std::uint64_t>(floor) * 0x9e3779b97f4a7c15ULL);
        if (seen.insert(key).second) todo.emplace_back(disk, floor);
    };
    recorded.for_each_cut(model, found);
    while (!todo.empty() && t.tried < 100000) {
        const auto [disk, floor] = std::move(todo.front());
        todo.pop_front();
        ++t.tried;
        PowerCutFiles files(disk, floor);
        const std::string why = start(files, floor);
        if (!why.empty()) {
            ++t.failed;
            if (t.examples.size() < 3) t.examples.push_back(why + describe(disk));
        }
        files.for_each_cut(model, found);  // crashes during this start's own recovery
    }
    if (!todo.empty()) t.examples.push_back("more than 100000 states: stopped");
    return t;
}

// Every model on one recorded list of steps; prints the count of states tried.
void expect_every_cut_recovers(const std::string& list, const PowerCutFiles& recorded,
                               const StartCheck& start) {
    for (CutModel model : cut_models) {
        const Tally t = explore(recorded, model, start);
        std::cout << "power cut: " << list << ", " << name_of(model) << ": " << t.tried
                  << " states tried, " << t.failed << " failed (" << recorded.steps()
                  << " steps recorded)" << std::endl;
        EXPECT_EQ(t.failed, 0u) << list << ", " << name_of(model);
        for (const auto& e : t.examples)
            ADD_FAILURE() << list << ", " << name_of(model) << ": " << e;
    }
}

void expect_every_cut_recovers(const std::string& list, const PowerCutFiles& recorded,
                               const Story& story) {
    expect_every_cut_recovers(list, recorded, [&](PowerCutFiles& files, int floor) {
        return start_and_enter(files, floor, story);
    });
}

// Versions 1 to 3 as autosaves write them: a block mined, then a craft (the same grid, another
// inventory), then a block placed.
// The player walks between them (a save of the place alone is a version too).
Story autosave_story() {
    Story s;
    World v{small_flat(), {{"dirt", 1}}, info_at(128)};
    s.w.push_back(v);
    v.grid.set(5, 10, "air"), v.items.add("dirt", 1), v.info = info_at(160, true);
    s.w.push_back(v);
    v.items.add("wood", 4), v.info = info_at(192, true);
    s.w.push_back(v);
    v.grid.set(7, 9, "dirt"), v.items.add("dirt", -1), v.info = info_at(96);
    s.w.push_back(v);
    return s;
}

// The same story as a game before the third file saved it: no version has an info file.
Story without_info(Story s) {
    for (World& v : s.w) v.info.reset();
    s.x.info.reset();
    return s;
}

// The autosaves of versions 1 to 3 while the world is played, recorded from the start.
PowerCutFiles record_autosaves(const Story& story) {
    PowerCutFiles files(story.stored());
    QuietStderr quiet;
    TestStore store(files);
    store.get_world_names();
    EXPECT_TRUE(store.load_world(story.name));
    for (int v = 1; v <= 3; ++v) {
        const bool saved =
            store.save_world(story.name, story.w[v].grid, story.w[v].items, story.w[v].info);
        EXPECT_TRUE(saved) << quiet.text();
        if (saved) files.saved(v);
    }
    return files;
}

// The disks a kill leaves just before and just after the first autosave replaces the grid:
// both files staged, and the grid replaced with the inventory still staged.
std::pair<DiskImage, DiskImage> interrupted_saves(const Story& story) {
    const PowerCutFiles files = record_autosaves(story);
    const auto at = files.steps_before_rename_to(root / "worlds/w.json");
    EXPECT_TRUE(at);
    return {files.after_steps(*at), files.after_steps(*at + 1)};
}
}  // namespace

// ---- Every state a crash can leave ----------------------------------------------------------

// The exit save of a world stored by the game before the third file (no info file, nor its
// folder): the save writes the player's place too, as one step with the grid and the inventory.
TEST(PowerCut, ExitSave) {
    Story story;
    story.w.push_back({small_flat(), {{"dirt", 1}}, std::nullopt});
    PowerCutFiles files(story.stored());
    const Assets& a = assets();
    QuietStderr quiet;
    TestStore store(files);
    Game game(a.images, a.font, a.small_font, store, constant(0.5));
    ASSERT_TRUE(game.enter_world("w"));
    game.tilemap.map.set(3, 10, "air");
    game.hotbar.items.add("dirt", 1);
    game.hotbar.selected_item = "dirt";
    game.player.rect.x = 320;
    WorldInfo info;
    info.place = PlayerPlace{320, game.player.rect.y, false, "dirt"};
    info.last_played = now_seconds;
    story.w.push_back({game.tilemap.map, game.hotbar.items, info});
    ASSERT_TRUE(game.exit_save()) << quiet.text();
    files.saved(1);
    expect_every_cut_recovers("exit save", files, story);
}

TEST(PowerCut, Autosaves) {
    const Story story = autosave_story();
    expect_every_cut_recovers("three autosaves", record_autosaves(story), story);
}

// The start-up's recovery of an interrupted save, with crashes during it, and during the
// recovery of what those leave.
TEST(PowerCut, StartUpRecovery) {
    const Story story = autosave_story();
    const auto [all_staged, grid_replaced] = interrupted_saves(story);
    // The same save with the inventory put in place too, the info still staged.
    DiskImage info_staged;
    {
        const PowerCutFiles files = record_autosaves(story);
        const auto at = files.steps_before_rename_to(root / "world_items/w.json");
        ASSERT_TRUE(at);
        info_staged = files.after_steps(*at + 1);
    }
    // Files as the games before this one staged them, in worlds that have no info file: the
    // inventory's name with the digest of the grid and the inventory alone (before the third
    // file), or ".NAME.json.tmp" in both folders (before the digest).
    const Story older = without_info(story);
    const std::string g1 = grid_to_json(story.w[1].grid), i1 = items_to_json(story.w[1].items);
    const std::string digested = "world_items/" + staged_name("w.json", save_digest(g1, i1));
    DiskImage two_both_staged = older.stored(), two_grid_replaced = older.stored();
    two_both_staged.put(root / "worlds/.w.json.tmp", g1).put(root / digested, i1);
    two_grid_replaced.put(root / "worlds/w.json", g1).put(root / digested, i1);
    DiskImage old_both_staged = older.stored(), old_grid_replaced = older.stored();
    old_both_staged.put(root / "worlds/.w.json.tmp", g1).put(root / "world_items/.w.json.tmp", i1);
    old_grid_replaced.put(root / "worlds/w.json", g1).put(root / "world_items/.w.json.tmp", i1);
    const std::tuple<const char*, DiskImage, const Story*> starts[] = {
        {"recovery, the three files staged", all_staged, &story},
        {"recovery, the grid replaced", grid_replaced, &story},
        {"recovery, the info alone staged", info_staged, &story},
        {"recovery of a save of two files, both staged", two_both_staged, &older},
        {"recovery of a save of two files, the grid replaced", two_grid_replaced, &older},
        {"recovery of a save without a digest, both staged", old_both_staged, &older},
        {"recovery of a save without a digest, the grid replaced", old_grid_replaced, &older},
    };
    for (const auto& [list, disk, of] : starts) {
        PowerCutFiles files(disk);
        EXPECT_EQ(start_and_enter(files, 0, *of), "") << list;
        expect_every_cut_recovers(list, files, *of);
    }
}

// A whole session: the start finishes an interrupted save, the world is entered, a block of
// grass is mined, and the game is closed, which saves.
TEST(PowerCut, WholeSession) {
    Story story = autosave_story();
    const DiskImage start = interrupted_saves(story).second;
    story.w.resize(2);  // stored, then the save the start finishes
    PowerCutFiles files(start);
    const Assets& a = assets();
    QuietStderr quiet;
    TestStore store(files);
    Game game(a.images, a.font, a.small_font, store, constant(0.5));
    auto canvas = make_canvas();
    ASSERT_TRUE(game.enter_world("w"));
    ASSERT_EQ(game.player.rect, (Rect{160, 224, 48, 96})) << "not where the save left it";
    ASSERT_TRUE(game.player.flip_image);
    ASSERT_EQ(game.hotbar.selected_item, "dirt");
    game.player.rect.x = 128;  // where press_cell's camera has it
    game.frame({}, {}, *canvas);
    game.frame({press_cell(4, 10)}, {}, *canvas);
    for (int i = 0; i < 40; ++i) game.frame({}, {}, *canvas);
    ASSERT_EQ(game.tilemap.map.name(4, 10), "air");
    WorldInfo info = *story.w[1].info;
    info.place = PlayerPlace{game.player.rect.x, game.player.rect.y, game.player.flip_image,
                             game.hotbar.selected_item};
    story.w.push_back({game.tilemap.map, game.hotbar.items, info});
    game.frame({Event::quit()}, {}, *canvas);
    ASSERT_FALSE(game.running);
    ASSERT_TRUE(game.exit_save()) << quiet.text();
    files.saved(2);
    expect_every_cut_recovers("whole session", files, story);
}

// ---- Folders made by the game -----------------------------------------------------------------

// The first world made on a disk that has neither the worlds folder nor the items folder, then
// saved once while played. Until the making returned the world may be missing (wholly); from
// then on it is listed, whole.
TEST(PowerCut, TheFirstWorldMadeWithoutEitherFolder) {
    Story story;
    story.with_x = false;
    WorldInfo made;
    made.last_played = now_seconds;
    story.w.push_back({generate(constant(0.5)), {}, made});
    World v1 = story.w[0];
    v1.grid.set(5, 10, "air"), v1.items.add("dirt", 1), v1.info = info_at(200);
    story.w.push_back(v1);
    DiskImage empty;
    empty.dirs.insert(root.generic_string());
    PowerCutFiles files(empty, -1);
    QuietStderr quiet;
    TestStore store(files);
    EXPECT_EQ(store.get_world_names(), std::vector<std::string>{});
    ASSERT_TRUE(store.make_world("w")) << quiet.text();
    files.saved(0);
    ASSERT_TRUE(store.load_world("w")) << quiet.text();
    ASSERT_TRUE(store.save_world("w", v1.grid, v1.items, v1.info)) << quiet.text();
    files.saved(1);
    expect_every_cut_recovers("the first world, neither folder there", files, story);
}

// A name so long that its staged files' names are hashed: the same autosaves.
TEST(PowerCut, AutosavesOfAWorldWithAHashedName) {
    Story story = autosave_story();
    story.name = std::string(248, 'l');
    ASSERT_NE(staged_name(story.name + ".json").find(".save-"), std::string::npos);
    expect_every_cut_recovers("three autosaves, a hashed name", record_autosaves(story), story);
}

// A world whose items file is missing, and its folder too: entering it writes both files, and
// a save follows.
TEST(PowerCut, AWorldEnteredWithoutItsItemsFile) {
    Story story;
    story.with_x = false;
    story.w.push_back({small_flat(), {}, std::nullopt});
    // What the entry writes: the grid, an empty inventory and a new world's info.
    WorldInfo entered;
    entered.last_played = now_seconds;
    story.w.push_back({small_flat(), {}, entered});
    World v2 = story.w[0];
    v2.grid.set(5, 10, "air"), v2.items.add("dirt", 1), v2.info = info_at(200);
    story.w.push_back(v2);
    DiskImage disk;
    disk.put(root / "worlds/w.json", grid_to_json(story.w[0].grid));
    PowerCutFiles files(disk);
    QuietStderr quiet;
    TestStore store(files);
    EXPECT_EQ(store.get_world_names(), std::vector<std::string>{"w"});
    ASSERT_TRUE(store.load_world("w")) << quiet.text();
    ASSERT_TRUE(store.save_world("w", v2.grid, v2.items, v2.info)) << quiet.text();
    files.saved(2);
    expect_every_cut_recovers("a world entered without its items file", files, story);
}

// The first settings written, into a config folder that is not there yet (nor its parent): once
// the write returned, every start reads the chosen settings back, without a line; before, the
// defaults or the chosen ones, without a line. Nothing staged is left after a start.
TEST(PowerCut, TheFirstSettingsWrittenIntoAConfigFolderMadeThen) {
    const fs::path path = root / "config/quarrytale/settings.json";
    DiskImage disk;
    disk.dirs.insert(root.generic_string());
    PowerCutFiles files(disk, 0);
    Settings chosen;
    chosen.muted = true;
    chosen.volume = 35;
    {
        QuietStderr quiet;
        SettingsFile file(path, files);
        ASSERT_TRUE(file.save(chosen)) << quiet.text();
        files.saved(1);
    }
    expect_every_cut_recovers(
        "the first settings, their folders made then", files,
        [&](PowerCutFiles& start, int floor) -> std::string {
            QuietStderr quiet;
            const Settings read = SettingsFile(path, start).values();
            if (!quiet.text().empty()) return "the start said: " + quiet.text();
            if (read != chosen && (floor >= 1 || read != Settings{}))
                return "the settings read are neither the chosen ones nor, before the write "
                       "returned, the defaults";
            std::string error;
            for (const auto& e :
                 start.list_dir(path.parent_path(), error).value_or(std::vector<std::string>{}))
                if (e != "settings.json") return "left in the settings folder: " + e;
            return {};
        });
}

// ---- The two double crashes, by name --------------------------------------------------------

// A start undid an interrupted save (both files staged); a power cut then kept the removal of
// the staged grid but lost the removal of the staged inventory. The next start must not take
// the lone staged inventory for a save whose grid was replaced: the world stays old and whole.
TEST(DoubleCrash, AStagedInventoryLeftByAnUndoneSaveIsNotPutBesideTheOldGrid) {
    const Story story = autosave_story();
    DiskImage disk = interrupted_saves(story).first;
    ASSERT_EQ(disk.files.erase((root / "worlds/.w.json.tmp").generic_string()), 1u);
    PowerCutFiles files(disk);
    EXPECT_EQ(start_and_enter(files, 0, story), "") << describe(disk);
    QuietStderr quiet;
    TestStore store(files);
    const auto world = store.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_EQ(world->items, story.w[0].items);
    EXPECT_EQ(world->info, story.w[0].info);
}

// The same path, but the first crash came before the staged inventory was synced: it is empty,
// cut short or zero-filled. It is never put over the good inventory.
TEST(DoubleCrash, AStagedInventoryThatWasNeverSyncedNeverReplacesTheInventory) {
    const Story story = autosave_story();
    const DiskImage both = interrupted_saves(story).first;
    std::string staged_items;
    for (const auto& [path, data] : both.files)
        if (fs::path(path).parent_path() == root / "world_items" &&
            is_staged_name(fs::path(path).filename().string()))
            staged_items = path;
    ASSERT_FALSE(staged_items.empty());
    const std::string whole = both.files.at(staged_items);
    for (const std::string& broken :
         {std::string(), whole.substr(0, whole.size() / 2), std::string(whole.size(), '\0')}) {
        SCOPED_TRACE(std::to_string(broken.size()) + " bytes");
        DiskImage disk = both;
        disk.files.erase((root / "worlds/.w.json.tmp").generic_string());
        disk.files[staged_items] = broken;
        PowerCutFiles files(disk);
        EXPECT_EQ(start_and_enter(files, 0, story), "") << describe(disk);
        EXPECT_EQ(files.now().files.at((root / "world_items/w.json").generic_string()),
                  items_to_json(story.w[0].items));
    }
}

// ---- Files an older game left ---------------------------------------------------------------

// The game before this one staged the inventory as ".NAME.json.tmp", with no digest. Its files
// still load and recover: an undone save leaves the old world, a save between its renames is
// finished, and a staged inventory that does not read back whole is never put in place. A lone
// whole one is put in place, as that game did: it is what that game's kills between its two
// renames leave, and the files cannot tell it from the one state that game's own recovery could
// leave after a second power cut (a grid not replaced); this game's recovery never leaves it.
TEST(OlderGameFiles, StillLoadAndRecover) {
    const Story story = without_info(autosave_story());
    const std::string g1 = grid_to_json(story.w[1].grid), i1 = items_to_json(story.w[1].items);
    struct Case {
        const char* what;
        bool staged_grid;
        bool grid_replaced;
        std::string staged_items;
        int version;  // what the world holds after the start
    };
    const Case cases[] = {
        {"both staged", true, false, i1, 0},
        {"both staged, the inventory cut short", true, false, i1.substr(0, 5), 0},
        {"the grid replaced", false, true, i1, 1},
        {"a lone staged inventory, empty", false, false, "", 0},
        {"a lone staged inventory, cut short", false, false, i1.substr(0, i1.size() - 1), 0},
        {"a lone staged inventory, zero-filled", false, false, std::string(i1.size(), '\0'), 0},
        {"a lone staged inventory, whole", false, false, i1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskImage disk = story.stored();
        if (c.staged_grid) disk.put(root / "worlds/.w.json.tmp", g1);
        if (c.grid_replaced) disk.put(root / "worlds/w.json", g1);
        disk.put(root / "world_items/.w.json.tmp", c.staged_items);
        PowerCutFiles files(disk);
        if (c.version >= 0) {
            Story only = story;
            only.w = {story.w[static_cast<std::size_t>(c.version)]};
            EXPECT_EQ(start_and_enter(files, 0, only), "") << describe(disk);
        } else {
            QuietStderr quiet;
            TestStore store(files);
            store.get_world_names();
            const auto world = store.load_world("w");
            ASSERT_TRUE(world);
            EXPECT_EQ(world->grid, story.w[0].grid);
            EXPECT_EQ(world->items, story.w[1].items);
        }
    }
}

// ---- Renames, copies and deletes ------------------------------------------------------------

namespace {
// What a start may find after a step across worlds (a rename, a copy, a delete): the names
// listed before it (only while it had not returned) or after it, each world whole as
// `world_of` says, and nothing left of a name that is not listed.
struct Step {
    std::vector<std::string> before, after;  // the names listed, sorted
    std::map<std::string, World> world_of;
};

std::string start_after(PowerCutFiles& files, int floor, const Step& step) {
    QuietStderr quiet;
    TestStore store(files);
    std::vector<std::string> names = store.get_world_names();
    std::sort(names.begin(), names.end());
    if (names != step.after && (floor >= 1 || names != step.before)) {
        std::string listed;
        for (const auto& n : names) listed += " \"" + n + "\"";
        return "the start screen lists" + listed + (floor >= 1 ? " after the step returned" : "") +
               quiet.text();
    }
    for (const auto& [name, v] : step.world_of) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            if (store.world_files_exist(name))
                return "world \"" + name + "\" is not listed, yet files of its name are left";
            continue;
        }
        const auto world = store.load_world(name);
        if (!world) return "world \"" + name + "\" cannot be entered: " + store.last_error;
        if (!is_version(*world, v))
            return "world \"" + name + "\" holds " + version_of(*world, {v}) + quiet.text();
        store.leave_world();
    }
    return left_staged(files);
}

void expect_every_cut_recovers(const std::string& list, const PowerCutFiles& recorded,
                               const Step& step) {
    expect_every_cut_recovers(list, recorded, [&](PowerCutFiles& files, int floor) {
        return start_after(files, floor, step);
    });
}
}  // namespace

// A rename moves the three files of a world (or the two of one the game before the third file
// stored) in one step: at every moment a crash leaves the world whole under its old name or,
// once the rename returned, its new one.
TEST(PowerCut, Rename) {
    for (const bool with_info : {true, false}) {
        SCOPED_TRACE(with_info ? "three files" : "two files");
        Story story = autosave_story();
        if (!with_info) story = without_info(story);
        PowerCutFiles files(story.stored());
        QuietStderr quiet;
        TestStore store(files);
        ASSERT_TRUE(store.rename_world("w", "moved")) << quiet.text();
        files.saved(1);
        const Step step{
            {"w", "x"}, {"moved", "x"}, {{"w", story.w[0]}, {"moved", story.w[0]}, {"x", story.x}}};
        expect_every_cut_recovers(with_info ? "rename" : "rename of a world of two files", files,
                                  step);
        EXPECT_EQ(start_after(files, 1, step), "");
    }
}

// A copy is a new world written as a save writes one: until it returned it may be missing, but
// then wholly; from then on it is the original's very files.
TEST(PowerCut, Copy) {
    const Story story = autosave_story();
    PowerCutFiles files(story.stored());
    QuietStderr quiet;
    TestStore store(files);
    ASSERT_EQ(store.copy_world("w"), "w copy") << quiet.text();
    files.saved(1);
    const Step step{{"w", "x"},
                    {"w", "w copy", "x"},
                    {{"w", story.w[0]}, {"w copy", story.w[0]}, {"x", story.x}}};
    expect_every_cut_recovers("copy", files, step);
}

// A delete sends the grid first (the moment the world is gone) and then the rest to the trash,
// or removes them for good: at every moment a crash leaves the world whole or, wholly, gone.
TEST(PowerCut, Delete) {
    for (const bool for_good : {false, true}) {
        SCOPED_TRACE(for_good ? "for good" : "to the trash");
        const Story story = autosave_story();
        PowerCutFiles files(story.stored());
        QuietStderr quiet;
        TestStore store(files);
        ASSERT_EQ(store.delete_world("w", for_good), DeleteOutcome::deleted) << quiet.text();
        files.saved(1);
        const Step step{{"w", "x"}, {"x"}, {{"w", story.w[0]}, {"x", story.x}}};
        expect_every_cut_recovers(for_good ? "delete for good" : "delete to the trash", files,
                                  step);
        if (!for_good) {
            // Every file of the world is in the trash, whole.
            std::map<std::string, std::string> trashed;
            for (const auto& [path, data] : files.now().files)
                if (path.starts_with(std::string(PowerCutFiles::trash_folder) + "/"))
                    trashed[fs::path(path).filename().string()] = data;
            EXPECT_EQ(trashed, (std::map<std::string, std::string>{
                                   {"1-w.json", grid_to_json(story.w[0].grid)},
                                   {"2-w.json", items_to_json(story.w[0].items)},
                                   {"3-w.json", info_to_json(*story.w[0].info)}}));
        }
    }
}
