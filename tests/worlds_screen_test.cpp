// SPDX-License-Identifier: GPL-3.0-or-later
// The worlds screen from the start screen's panel: the worlds last played first with when each
// was played; a world's panel; a rename under the rules of a new name; copies; a delete asked
// first, to the trash or, where there is none, asked again and for good; a world another copy of
// the game plays refused with the store's line; the start screen listed anew only after a change;
// and "New world…": a name, a kind and a size, made and entered. Items are reached by their ids;
// the trash is a scratch folder's (never the desktop's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/generate_varied.h"
#include "core/menu.h"
#include "core/world_info.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
const Event enter = Event::key_down(Key::enter);
const Event esc = Event::key_down(Key::escape);

// The disk's files, but a trash of the scratch folder's own: a file trashed is moved into its
// "trash" folder (none when `available` is false, as where the desktop has none).
class ScratchTrash : public PosixFiles {
  public:
    explicit ScratchTrash(fs::path folder) : folder_(std::move(folder)) {}
    bool available = true;
    Trash trash(const Path& path, std::string& error) override {
        if (!available) return Trash::no_trash;
        fs::create_directories(folder_);
        const fs::path to = folder_ / (std::to_string(++count_) + "-" + path.filename().string());
        return rename(path, to, error) ? Trash::moved : Trash::failed;
    }
    bool has_trash(const Path&) override { return available; }

  private:
    fs::path folder_;
    int count_ = 0;
};

std::string info_text(std::int64_t played) {
    WorldInfo info;
    info.last_played = played;
    return info_to_json(info);
}

// Worlds "forest" (played 2026-01-01 00:00 UTC, three files), "cave" (played 2001-09-09
// 01:46:40, three files) and "lake" (no info: the grid's time, set to 2020-09-13 12:26:40).
void three_worlds(const TempDir& d) {
    d.write("worlds/forest.json", tiny_grid_text);
    d.write("world_items/forest.json", "{\n    \"dirt\": 3\n}");
    d.write("world_info/forest.json", info_text(1767225600));
    d.write("worlds/cave.json", tiny_grid_text);
    d.write("world_items/cave.json", "{}");
    d.write("world_info/cave.json", info_text(1000000000));
    d.write("worlds/lake.json", tiny_grid_text);
    d.write("world_items/lake.json", "{}");
    fs::last_write_time(d.path() / "worlds/lake.json",
                        fs::file_time_type::clock::from_sys(
                            std::chrono::sys_seconds(std::chrono::seconds(1600000000))));
}

// Times are told in UTC here.
struct UtcClock {
    UtcClock() {
        const char* tz = std::getenv("TZ");
        was = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcClock() {
        if (was)
            setenv("TZ", was->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> was;
};

// The worlds screen opened from the start screen: Esc, Worlds.
void open_worlds(Session& s) {
    s.frame({esc});
    choose(s, MenuId::worlds);
}

// The labels of the world rows of the menu on top, and what each tells beside it.
std::vector<std::pair<std::string, std::string>> listed_rows(const Game& g) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const MenuItem& item : top_menu(g).items)
        if (item.id.id == MenuId::world) out.emplace_back(item.label, item.detail);
    return out;
}

ItemId row_of(const Game& g, const std::string& name) {
    for (const MenuItem& item : top_menu(g).items)
        if (item.id.id == MenuId::world && item.label == name) return item.id;
    throw std::logic_error("no world row \"" + name + "\"");
}

// Chooses the world's row, then `action` on its panel.
void on_world(Session& s, const std::string& name, MenuId action) {
    choose(s, row_of(*s.game, name));
    ASSERT_EQ(s.game->top(), ScreenId::world_actions);
    choose(s, action);
}

// The key presses that type `text` (one character each), after `erase` Backspaces.
std::vector<Event> typing(const std::string& text, int erase = 0) {
    std::vector<Event> out(static_cast<std::size_t>(erase), Event::key_down(Key::backspace));
    for (char c : text) out.push_back(Event::key_down(Key::other, std::string(1, c)));
    return out;
}

std::string lit_label(const Game& g) {
    return top_menu(g).lit_item().label;
}

std::vector<std::string> world_files(const TempDir& d, const std::string& name) {
    std::vector<std::string> out;
    for (const char* folder : {"worlds/", "world_items/", "world_info/"})
        if (fs::exists(d.path() / folder / (name + ".json"))) out.push_back(folder + name);
    return out;
}
}  // namespace

TEST(WorldsScreen, ListsTheWorldsLastPlayedFirstWithWhenEachWasPlayed) {
    const UtcClock utc;
    Session s(three_worlds);
    open_worlds(s);
    ASSERT_EQ(s.game->top(), ScreenId::worlds);
    EXPECT_EQ(listed_rows(*s.game),
              (std::vector<std::pair<std::string, std::string>>{{"forest", "2026-01-01 00:00"},
                                                                {"lake", "2020-09-13 12:26"},
                                                                {"cave", "2001-09-09 01:46"}}));
    EXPECT_EQ(lit_label(*s.game), "forest");
    const Menu& menu = top_menu(*s.game);
    EXPECT_EQ(menu.title, "Worlds");
    // New world… and Back at the foot, after every world.
    ASSERT_TRUE(menu.index_of(MenuId::new_world));
    EXPECT_TRUE(menu.items[*menu.index_of(MenuId::new_world)].foot);
    EXPECT_TRUE(menu.items.back().foot);
    EXPECT_EQ(menu.items.back().id, ItemId(MenuId::back));
    // A world's row opens its panel, titled with its name; Back and Esc come back.
    choose(s, row_of(*s.game, "lake"));
    EXPECT_EQ(s.game->top(), ScreenId::world_actions);
    EXPECT_EQ(top_menu(*s.game).title, "lake");
    EXPECT_EQ(lit_item(*s.game), ItemId(MenuId::rename));
    choose(s, MenuId::back);
    EXPECT_EQ(s.game->top(), ScreenId::worlds);
    EXPECT_EQ(lit_label(*s.game), "lake") << "the screen as it was left";
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    EXPECT_EQ(last_played_text(std::nullopt), "not known");
}

TEST(WorldsScreen, RenameTakesANameUnderTheRulesOfANewWorldAndMovesEveryFile) {
    Session s(three_worlds);
    open_worlds(s);
    on_world(s, "forest", MenuId::rename);
    ASSERT_EQ(s.game->top(), ScreenId::rename);
    EXPECT_EQ(top_menu(*s.game).items[0].text, "forest") << "the name to edit";
    const auto before = snapshot(s.dir.path(), Tree::files);
    struct Refused {
        std::string name;
        std::string notice;
    };
    const Refused refused[] = {
        {"ab", "A name needs at least 3 characters"},   {"a/b", "A name cannot hold / \\ or .json"},
        {"a.json", "A name cannot hold / \\ or .json"}, {"cave", "\"cave\" is already a world"},
        {"forest", "\"forest\" is already a world"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        s.frame(typing(r.name, 20));
        s.frame({enter});
        EXPECT_EQ(s.game->top(), ScreenId::rename);
        EXPECT_EQ(top_menu(*s.game).notice, r.notice);
        EXPECT_EQ(snapshot(s.dir.path(), Tree::files), before) << "nothing moved";
    }
    // E and M are typed as any letter is; the Rename row does it too.
    s.frame(typing("old ", 20));
    s.frame({Event::key_down(Key::e, "e"), Event::key_down(Key::m, "m")});
    choose(s, MenuId::rename);
    EXPECT_EQ(s.game->top(), ScreenId::worlds);
    EXPECT_EQ(lit_label(*s.game), "old em");
    EXPECT_EQ(top_menu(*s.game).notice, "Renamed \"forest\" as \"old em\"");
    EXPECT_EQ(world_files(s.dir, "forest"), std::vector<std::string>{});
    EXPECT_EQ(
        world_files(s.dir, "old em"),
        (std::vector<std::string>{"worlds/old em", "world_items/old em", "world_info/old em"}));
    EXPECT_EQ(s.dir.read("world_items/old em.json"), before.at("world_items/forest.json"));
    EXPECT_EQ(s.dir.read("world_info/old em.json"), before.at("world_info/forest.json"));
}

TEST(WorldsScreen, CopyMakesNameCopyThenNameCopy2FromTheStoredFiles) {
    Session s(three_worlds);
    open_worlds(s);
    for (const char* copy : {"forest copy", "forest copy 2"}) {
        SCOPED_TRACE(copy);
        on_world(s, "forest", MenuId::copy);
        EXPECT_EQ(s.game->top(), ScreenId::worlds);
        EXPECT_EQ(lit_label(*s.game), copy);
        EXPECT_EQ(top_menu(*s.game).notice, "Copied \"forest\" as \"" + std::string(copy) + "\"");
        for (const char* folder : {"worlds/", "world_items/", "world_info/"})
            EXPECT_EQ(s.dir.read(folder + std::string(copy) + ".json"),
                      s.dir.read(folder + std::string("forest.json")))
                << folder;
    }
    EXPECT_EQ(listed_rows(*s.game).size(), 5u);
}

TEST(WorldsScreen, DeleteAsksFirstThenTrashesOrWhereThereIsNoTrashAsksAgain) {
    TempDir trash_dir;
    ScratchTrash files(trash_dir.path() / "trash");
    Session s(files, three_worlds);
    open_worlds(s);
    const auto before = snapshot(s.dir.path(), Tree::files);

    // Asked, and Cancel (or Esc) keeps it.
    for (const std::vector<Event>& no : {std::vector<Event>{esc}, std::vector<Event>{}}) {
        on_world(s, "cave", MenuId::delete_world);
        ASSERT_EQ(s.game->top(), ScreenId::question);
        EXPECT_EQ(top_menu(*s.game).title, "Delete \"cave\"?");
        EXPECT_EQ(lit_item(*s.game), ItemId(MenuId::yes));
        if (no.empty())
            choose(s, MenuId::no);
        else
            s.frame(no);
        EXPECT_EQ(s.game->top(), ScreenId::world_actions);
        EXPECT_EQ(snapshot(s.dir.path(), Tree::files), before);
        choose(s, MenuId::back);
    }
    // Asked, and Delete moves its files to the trash.
    on_world(s, "cave", MenuId::delete_world);
    choose(s, MenuId::yes);
    EXPECT_EQ(s.game->top(), ScreenId::worlds);
    EXPECT_EQ(top_menu(*s.game).notice, "Moved \"cave\" to the trash");
    EXPECT_EQ(world_files(s.dir, "cave"), std::vector<std::string>{});
    EXPECT_EQ(entries_of(trash_dir.path() / "trash").size(), 3u);
    for (const auto& [name, detail] : listed_rows(*s.game)) EXPECT_NE(name, "cave");

    // No trash: a second question, and only "Delete for good" deletes.
    files.available = false;
    on_world(s, "lake", MenuId::delete_world);
    choose(s, MenuId::yes);
    ASSERT_EQ(s.game->top(), ScreenId::question);
    EXPECT_EQ(top_menu(*s.game).title, "Delete \"lake\" for good?");
    EXPECT_EQ(top_menu(*s.game).items[0].label, "Delete for good");
    choose(s, MenuId::no);
    EXPECT_EQ(world_files(s.dir, "lake"),
              (std::vector<std::string>{"worlds/lake", "world_items/lake"}));
    choose(s, MenuId::delete_world);
    choose(s, MenuId::yes);
    choose(s, MenuId::yes);
    EXPECT_EQ(s.game->top(), ScreenId::worlds);
    EXPECT_EQ(top_menu(*s.game).notice, "Deleted \"lake\" for good");
    EXPECT_EQ(world_files(s.dir, "lake"), std::vector<std::string>{});
    EXPECT_EQ(entries_of(trash_dir.path() / "trash").size(), 3u) << "nothing more in the trash";
}

TEST(WorldsScreen, AWorldPlayedInAnotherCopyIsRefusedWithTheStoresLine) {
    struct Case {
        MenuId action;
        std::vector<ItemId> then;
        const char* notice;
    };
    const Case cases[] = {
        {MenuId::copy,
         {},
         "Cannot copy \"forest\": it is being played in another copy of the game"},
        {MenuId::delete_world,
         {MenuId::yes},
         "Cannot delete \"forest\": it is being played in another copy of the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(menu_id_name(c.action));
        TempDir trash_dir;
        ScratchTrash files(trash_dir.path() / "trash");
        Session s(files, three_worlds);
        WorldStore other(s.root, files, constant(0.5));
        ASSERT_TRUE(other.load_world("forest"));
        const auto before = snapshot(s.dir.path(), Tree::files);
        open_worlds(s);
        const std::string err = stderr_of([&] {
            on_world(s, "forest", c.action);
            for (const ItemId& id : c.then) choose(s, id);
        });
        EXPECT_NE(err.find("it is being played in another copy of the game"), std::string::npos)
            << err;
        EXPECT_EQ(s.game->top(), ScreenId::worlds);
        EXPECT_EQ(top_menu(*s.game).notice, c.notice);
        EXPECT_EQ(lit_label(*s.game), "forest");
        EXPECT_EQ(snapshot(s.dir.path(), Tree::files), before);
    }
    // A rename is refused on its own screen, which stays.
    Session s(three_worlds);
    WorldStore other(s.root, s.files, constant(0.5));
    ASSERT_TRUE(other.load_world("forest"));
    open_worlds(s);
    on_world(s, "forest", MenuId::rename);
    s.frame(typing(" 2"));
    const std::string err = stderr_of([&] { s.frame({enter}); });
    EXPECT_EQ(s.game->top(), ScreenId::rename);
    EXPECT_EQ(top_menu(*s.game).notice,
              "Cannot rename \"forest\": it is being played in another copy of the game");
    EXPECT_EQ(world_files(s.dir, "forest 2"), std::vector<std::string>{});
}

TEST(WorldsScreen, TheStartScreenIsListedAnewOnlyAfterAChange) {
    Session s(three_worlds);
    const auto listed = s.game->start.menu.worlds;
    // A world put in the folder behind the game's back is not listed by a visit with no change.
    s.dir.write("worlds/sea.json", tiny_grid_text);
    open_worlds(s);
    choose(s, MenuId::back);
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::start);
    EXPECT_EQ(s.game->start.menu.worlds, listed);
    // After a copy it is, in the folder's order.
    open_worlds(s);
    on_world(s, "cave", MenuId::copy);
    s.frame({esc});
    EXPECT_EQ(s.game->top(), ScreenId::start_panel);
    EXPECT_EQ(s.game->start.menu.worlds, s.store.get_world_names());
    EXPECT_EQ(s.game->start.menu.worlds.size(), listed.size() + 2);
}

TEST(NewWorldScreen, MakesAWorldOfTheKindAndSizeChosenAndEntersIt) {
    struct Case {
        std::vector<MenuMove> steps;  // on the kind's row, then on the size's
        int sizes;
        GridSize grid;
        const char* kind;
        const char* size;
    };
    const Case cases[] = {
        {{}, 0, {world_cols, world_rows}, "classic", nullptr},
        {{MenuMove::right}, 0, {1000, 200}, "varied", "small"},
        {{MenuMove::right}, 1, {2000, 400}, "varied", "medium"},
        {{MenuMove::left}, -1, {4000, 800}, "varied", "large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size ? c.size : c.kind);
        Session s;
        open_worlds(s);
        choose(s, MenuId::new_world);
        ASSERT_EQ(s.game->top(), ScreenId::new_world);
        const Menu& menu = top_menu(*s.game);
        EXPECT_EQ(menu.items[0].text, "world-1") << "the first free name to begin with";
        EXPECT_FALSE(menu.index_of(MenuId::size)) << "no size for a classic world";
        s.frame(typing("deep", 7));
        s.frame(keys_to(*s.game, MenuId::kind));
        for (MenuMove m : c.steps)
            s.frame({Event::key_down(m == MenuMove::left ? Key::left : Key::right)});
        if (c.sizes != 0) {
            ASSERT_TRUE(top_menu(*s.game).index_of(MenuId::size));
            s.frame(keys_to(*s.game, MenuId::size));
            for (int i = 0; i < std::abs(c.sizes); ++i)
                s.frame({Event::key_down(c.sizes < 0 ? Key::left : Key::right)});
        }
        EXPECT_EQ(s.game->new_world_screen.kind(),
                  std::string(c.kind) == "varied" ? WorldKind::varied : WorldKind::classic);
        choose(s, MenuId::make);
        ASSERT_EQ(s.game->top(), ScreenId::world) << top_menu(*s.game).notice;
        EXPECT_EQ(s.game->world.name, "deep");
        const TileGrid& grid = s.game->world.tilemap.map;
        EXPECT_EQ((GridSize{grid.cols(), grid.rows()}), c.grid);
        std::string error, refused;
        const auto info = parse_info(s.dir.read("world_info/deep.json"), error, refused);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->kind, c.kind);
        if (c.size) {
            EXPECT_EQ(info->other_keys, (std::vector<std::pair<std::string, std::string>>{
                                            {"size", "\"" + std::string(c.size) + "\""}}));
            ASSERT_TRUE(info->place);
            const auto spawn = find_spawn(grid);
            ASSERT_TRUE(spawn);
            EXPECT_EQ(info->place->x, spawn->x * 32);
            EXPECT_EQ(info->place->y, spawn->y * 32);
        } else {
            EXPECT_EQ(info->other_keys.size(), 0u);
            EXPECT_FALSE(info->place);
        }
    }
}

TEST(NewWorldScreen, ARefusedNameOrAWorldThatCannotBeMadeIsToldAndMakesNothing) {
    Session s(three_worlds);
    open_worlds(s);
    choose(s, MenuId::new_world);
    const auto before = snapshot(s.dir.path(), Tree::files);
    for (const auto& [name, notice] : std::vector<std::pair<std::string, std::string>>{
             {"ab", "A name needs at least 3 characters"},
             {"lake", "\"lake\" is already a world"},
             {"a\\b", "A name cannot hold / \\ or .json"}}) {
        SCOPED_TRACE(name);
        s.frame(typing(name, 10));
        s.frame({enter});
        EXPECT_EQ(s.game->top(), ScreenId::new_world);
        EXPECT_EQ(top_menu(*s.game).notice, notice);
    }
    EXPECT_EQ(snapshot(s.dir.path(), Tree::files), before);
    // Stepping the kind keeps the name typed and the line told.
    s.frame(keys_to(*s.game, MenuId::kind));
    s.frame({Event::key_down(Key::right)});
    EXPECT_EQ(top_menu(*s.game).items[0].text, "a\\b");
    EXPECT_EQ(top_menu(*s.game).notice, "A name cannot hold / \\ or .json");
    EXPECT_EQ(lit_item(*s.game), ItemId(MenuId::kind));
}
