// SPDX-License-Identifier: GPL-3.0-or-later
// The two files of a world: their exact layout, what reading accepts and refuses, listing and
// creating worlds, and that nothing on disk is lost when a file is broken (saves that fail are in
// save_faults_test.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/generate_varied.h"
#include "core/world_text.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;
namespace fs = std::filesystem;

namespace {
// A store over a scratch folder, its stderr kept quiet unless a test looks at it.
struct Store {
    TempDir dir;
    PosixFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
};
}  // namespace

// ---- Layout ---------------------------------------------------------------------------------

TEST(WorldFileLayout, TheItemsFileOfThreeDirtAndAStonePickaxe) {
    const ItemCounts items{{"dirt", 3}, {"stone_picaxe", 1}};
    const std::string expected = "{\n    \"dirt\": 3,\n    \"stone_picaxe\": 1\n}";
    EXPECT_EQ(items_to_json(items), expected);
    Store s;
    ASSERT_TRUE(s.store.save_world("w", grid_of({{"air"}}), items));
    EXPECT_EQ(s.dir.read("world_items/w.json"), expected);
}

TEST(WorldFileLayout, EmptyListsAndObjectsAreBrackets) {
    EXPECT_EQ(items_to_json({}), "{}");
    EXPECT_EQ(grid_to_json(TileGrid()), "[]");
}

TEST(WorldFileLayout, ATinyGridIndentedWithEveryNonAsciiCharacterEscaped) {
    // é is U+00E9, 中 U+4E2D, and 😀 U+1F600 lies beyond U+FFFF: a surrogate pair.
    const TileGrid grid = grid_of({{"air", "\xC3\xA9"}, {"\xF0\x9F\x98\x80", "\xE4\xB8\xAD"}});
    const std::string text = grid_to_json(grid);
    EXPECT_EQ(text,
              "[\n"
              "    [\n"
              "        \"air\",\n"
              "        \"\\u00e9\"\n"
              "    ],\n"
              "    [\n"
              "        \"\\ud83d\\ude00\",\n"
              "        \"\\u4e2d\"\n"
              "    ]\n"
              "]");
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    std::string error;
    EXPECT_EQ(parse_grid(text, error), grid) << error;
}

TEST(WorldFileLayout, AWholeWorldGoesRoundTripAndAnyLayoutReads) {
    TileGrid grid = flat_world();
    grid.set(3, 9, "red_flower");
    grid.set(499, 29, "iron");
    grid.set(0, 0, "marble");  // a name no catalogue holds is kept as it is
    std::string error;
    const std::string text = grid_to_json(grid);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(parse_grid(text, error), grid) << error;

    const TileGrid tiny = grid_of({{"air", "dirt"}, {"stone", "iron"}});
    for (const char* other : {R"([["air","dirt"],["stone","iron"]])",
                              "\r\n[ [ \"air\" ,\t\"dirt\" ] ,\r\n[\"stone\",\"iron\"]]\n\n",
                              R"([["\u0061ir", "dirt"], ["stone", "iron"]])"}) {
        EXPECT_EQ(parse_grid(other, error), tiny) << other << ": " << error;
    }
    for (const char* other : {R"({"b": 1, "a": 2})", "{\"b\":1,\r\n\"a\":2}\n"}) {
        auto items = parse_items(other, error);
        ASSERT_TRUE(items) << other << ": " << error;
        EXPECT_EQ(names_of(*items), (std::vector<std::string>{"b", "a"})) << other;
    }
}

TEST(WorldFileLayout, WholeNumbersWithinSixtyFourBitsRead) {
    struct Case {
        const char* text;
        ItemCounts::Count count;
    };
    const Case cases[] = {
        {"0", 0},
        {"-3", -3},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"3.0", 3},
        {"1e2", 100},
    };
    for (const Case& c : cases) {
        std::string error;
        auto items = parse_items(std::string(R"({"dirt": )") + c.text + "}", error);
        ASSERT_TRUE(items) << c.text << ": " << error;
        EXPECT_EQ(items->get("dirt"), c.count) << c.text;
    }
}

// ---- Listing and making worlds --------------------------------------------------------------

TEST(WorldList, EveryEntryListedWithEachJsonRemoved) {
    Store s;
    s.dir.write("worlds/forest.json", tiny_grid_text);
    s.dir.write("worlds/a.json.json", tiny_grid_text);
    s.dir.write("worlds/notes.txt", "hello");
    fs::create_directories(s.dir.path() / "worlds" / "cave.json");  // not filtered by kind either
    auto names = s.store.get_world_names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "cave", "forest", "notes.txt"}));
}

TEST(WorldList, AMissingWorldsFolderListsNothingAndTheFirstSaveMakesTheFolders) {
    Store s;
    std::vector<std::string> names{"x"};
    EXPECT_EQ(stderr_of([&] { names = s.store.get_world_names(); }), "");
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(snapshot(s.dir.path()).empty()) << "listing created something";

    ASSERT_TRUE(s.store.make_world("forest"));
    EXPECT_EQ(s.dir.read("world_items/forest.json"), "{}");
    std::string error;
    auto grid = parse_grid(s.dir.read("worlds/forest.json"), error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(*grid, generate(constant(0.5)));
    EXPECT_EQ(grid->rows(), 30);
    EXPECT_EQ(grid->cols(), 500);
    EXPECT_EQ(s.store.get_world_names(), (std::vector<std::string>{"forest"}));
}

// A world of a kind and a size: a classic one is the world "make world" makes, byte for byte
// (the size aside); a varied one is generated from a seed of two draws of the store's random
// source, and its info tells the kind, the size and the place where the player starts.
TEST(WorldMake, AWorldOfAKindAndASize) {
    Store plain;
    ASSERT_TRUE(plain.store.make_world("w"));
    Store classic;
    ASSERT_TRUE(classic.store.make_world("w", WorldKind::classic, WorldSize::large));
    EXPECT_EQ(classic.dir.read("worlds/w.json"), plain.dir.read("worlds/w.json"));
    EXPECT_EQ(classic.dir.read("world_items/w.json"), plain.dir.read("world_items/w.json"));
    std::string error, refused;
    const auto classic_info = parse_info(classic.dir.read("world_info/w.json"), error, refused);
    ASSERT_TRUE(classic_info) << error;
    EXPECT_EQ(classic_info->kind, "classic");
    EXPECT_TRUE(classic_info->other_keys.empty());

    for (const WorldSize size : {WorldSize::small, WorldSize::medium}) {
        SCOPED_TRACE(size_name(size));
        TempDir dir;
        PosixFiles files;
        // The seed's high 32 bits from the first draw, its low ones from the second.
        WorldStore store(dir.path(), files, sequence({0.25, 0.75}));
        ASSERT_TRUE(store.make_world("v", WorldKind::varied, size));
        const auto grid = parse_grid(dir.read("worlds/v.json"), error);
        ASSERT_TRUE(grid) << error;
        EXPECT_EQ(*grid, generate_varied(size, std::uint64_t{0x40000000} << 32 | 0xc0000000u));
        EXPECT_EQ(dir.read("world_items/v.json"), "{}");
        const auto info = parse_info(dir.read("world_info/v.json"), error, refused);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->kind, "varied");
        EXPECT_EQ(info->other_keys, (std::vector<std::pair<std::string, std::string>>{
                                        {"size", "\"" + std::string(size_name(size)) + "\""}}));
        const auto spawn = find_spawn(*grid);
        ASSERT_TRUE(spawn && info->place);
        EXPECT_EQ(*info->place, (PlayerPlace{spawn->x * 32, spawn->y * 32, false, std::nullopt}));
        EXPECT_TRUE(place_fits(*info->place, *grid, 32, 48, 96,
                               SolidTiles(solid_tiles_of(WorldKind::varied))))
            << "the place a world screen puts the player back at";
    }
}

TEST(WorldList, AWorldsPathThatIsNoFolderIsReportedAndListsNothing) {
    Store s;
    s.dir.write("worlds", "not a folder");
    std::vector<std::string> names{"x"};
    const std::string err = stderr_of([&] { names = s.store.get_world_names(); });
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(line_count(err), 1) << err;
}

TEST(WorldList, MakingAWorldNeverWritesOverFilesOfItsName) {
    Store s;
    s.dir.write("world_items/w.json", R"({"iron": 9})");
    bool made = true;
    const std::string err = stderr_of([&] { made = s.store.make_world("w"); });
    EXPECT_FALSE(made);
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_EQ(s.dir.read("world_items/w.json"), R"({"iron": 9})");
    EXPECT_EQ(s.dir.read("worlds/w.json"), "<missing>");
}

// ---- Loading --------------------------------------------------------------------------------

TEST(WorldLoad, TheInventorysOrderIsKeptThroughASave) {
    Session s;
    s.enter("w", flat_world(), "{}");
    s.game->world.player.rect.y = 224;
    s.frame();
    // Dirt first (from grass), then stone, then wood from a tile placed for it.
    s.game->world.tilemap.map.set(9, 9, "wood");
    s.frame();
    s.frame({press_cell(8, 10)});
    s.frames(40);
    s.frame({press_cell(9, 9)});
    s.frames(80);
    ASSERT_EQ(names_of(s.game->world.hotbar.items), (std::vector<std::string>{"dirt", "wood"}));
    ASSERT_TRUE(s.game->exit_save());
    EXPECT_EQ(s.dir.read("world_items/w.json"), "{\n    \"dirt\": 1,\n    \"wood\": 1\n}");
    ASSERT_TRUE(s.game->start_game("w"));
    EXPECT_EQ(s.game->world.hotbar.items[0].first, "dirt");
    EXPECT_EQ(s.game->world.hotbar.items[1].first, "wood");

    // Whatever the order, not alphabetical.
    s.dir.write("world_items/w.json", R"({"wood": 2, "stone_picaxe": 1, "dirt": 7})");
    ASSERT_TRUE(s.game->start_game("w"));
    EXPECT_EQ(names_of(s.game->world.hotbar.items),
              (std::vector<std::string>{"wood", "stone_picaxe", "dirt"}));
    ASSERT_TRUE(s.game->exit_save());
    EXPECT_EQ(s.dir.read("world_items/w.json"),
              "{\n    \"wood\": 2,\n    \"stone_picaxe\": 1,\n    \"dirt\": 7\n}");
}

TEST(WorldLoad, AMissingItemsFileRewritesBothFilesAndGivesAnEmptyInventory) {
    Session s([](const TempDir& d) { d.write("worlds/w.json", tiny_grid_text); });
    HeldInput held = left_held_at(100, 120);
    // Chosen on the start screen, the only world listed.
    std::string err = stderr_of([&] { s.frame({}, held); });
    EXPECT_EQ(err, "");
    ASSERT_EQ(s.game->world.name, "w");
    EXPECT_TRUE(s.game->world.hotbar.items.empty());
    EXPECT_EQ(s.dir.read("world_items/w.json"), "{}");
    const TileGrid tiny = grid_of({{"air", "dirt"}, {"stone", "iron"}});
    // The grid file is written again, in the game's own layout.
    EXPECT_EQ(s.dir.read("worlds/w.json"), grid_to_json(tiny));
    EXPECT_EQ(s.game->world.tilemap.map, tiny);
}

TEST(WorldLoad, NamesNoCatalogueHoldsAreKeptThroughASave) {
    const std::string grid_text =
        R"([["marble", "dirt", "\u00e9toile"], ["air", "\ud83d\ude00", "marble"]])";
    Session s([&](const TempDir& d) {
        d.write("worlds/w.json", grid_text);
        d.write("world_items/w.json", R"({"mystery": 5, "dirt": 1, "\u00e9": 2})");
    });
    ASSERT_TRUE(s.game->enter_world("w"));
    s.frames(3);
    ASSERT_TRUE(s.game->exit_save());
    std::string error;
    const TileGrid expected =
        grid_of({{"marble", "dirt", "\xC3\xA9toile"}, {"air", "\xF0\x9F\x98\x80", "marble"}});
    EXPECT_EQ(parse_grid(s.dir.read("worlds/w.json"), error), expected) << error;
    EXPECT_EQ(s.dir.read("world_items/w.json"),
              "{\n    \"mystery\": 5,\n    \"dirt\": 1,\n    \"\\u00e9\": 2\n}");
}

// A world whose grid or items file is broken is refused: nothing of the game changes, no file
// on disk changes, and one line on stderr says why.
TEST(WorldLoad, BrokenFilesAreRefusedUntouchedAndReportedOnce) {
    constexpr const char* folder = "<folder>";
    constexpr const char* missing = "<missing>";
    struct Case {
        const char* what;
        const char* grid;
        const char* items;
    };
    const Case cases[] = {
        {"no grid file", missing, R"({"dirt": 1})"},
        {"no grid file and no items file", missing, missing},
        {"the grid cannot be read", folder, R"({"dirt": 1})"},
        {"the grid is not JSON", R"([["air", "dirt"])", "{}"},
        {"the grid is empty text", "", "{}"},
        {"the grid is not a list", R"({"rows": []})", "{}"},
        {"the grid is a string", R"("air")", "{}"},
        {"the grid is an empty list", "[]", "{}"},
        {"the grid's only row is empty", "[[]]", "{}"},
        {"a later row is empty", R"([["air"], []])", "{}"},
        {"a row is not a list", R"([["air"], "air"])", "{}"},
        {"rows of different lengths", R"([["air", "dirt"], ["stone"]])", "{}"},
        {"a longer later row", R"([["air"], ["stone", "dirt"]])", "{}"},
        {"a number for a cell", R"([["air", 3]])", "{}"},
        {"null for a cell", R"([["air", null]])", "{}"},
        {"a list for a cell", R"([["air", ["dirt"]]])", "{}"},
        {"the items cannot be read", tiny_grid_text, folder},
        {"the items are not JSON", tiny_grid_text, R"({"dirt": 3,})"},
        {"the items are a list", tiny_grid_text, R"([["dirt", 3]])"},
        {"the items are a number", tiny_grid_text, "3"},
        {"a count that is a string", tiny_grid_text, R"({"dirt": "3"})"},
        {"a count that is a fraction", tiny_grid_text, R"({"dirt": 2.5})"},
        {"a count that is a small fraction", tiny_grid_text, R"({"dirt": 0.1})"},
        {"a count of null", tiny_grid_text, R"({"dirt": null})"},
        {"a count of true", tiny_grid_text, R"({"dirt": true})"},
        {"a count that is an object", tiny_grid_text, R"({"dirt": {"n": 1}})"},
        {"a count of 2^63", tiny_grid_text, R"({"dirt": 9223372036854775808})"},
        {"a count of 2^64", tiny_grid_text, R"({"dirt": 18446744073709551616})"},
        {"a count of -2^63 - 1", tiny_grid_text, R"({"dirt": -9223372036854775809})"},
        {"a count of -2^63 - 1000", tiny_grid_text, R"({"dirt": -9223372036854776808})"},
        {"a count of 1e19", tiny_grid_text, R"({"dirt": 1e19})"},
        {"a count too large for any number", tiny_grid_text, R"({"dirt": 1e400})"},
    };
    for (const Case& c : cases) {
        auto place = [](const TempDir& d, const std::string& rel, const char* content) {
            if (content == std::string(missing)) return;
            if (content == std::string(folder))
                fs::create_directories(d.path() / rel);
            else
                d.write(rel, content);
        };
        Session s([&](const TempDir& d) {
            place(d, "worlds/w.json", c.grid);
            place(d, "world_items/w.json", c.items);
        });
        Game& g = *s.game;
        // Make the state unlike any that entering a world would leave.
        g.world.player.rect = {999, 77, 48, 96};
        g.world.hotbar.items = {{"iron", 7}};
        g.world.hotbar.selected_item = "iron";
        g.world.hotbar.mine_power = 5;
        g.crafting.menu.refused_since_open = true;
        const TileGrid map_before = g.world.tilemap.map;
        const auto files_before = snapshot(s.dir.path());

        bool entered = true;
        const std::string err = stderr_of([&] { entered = g.start_game("w"); });
        EXPECT_FALSE(entered) << c.what;
        EXPECT_EQ(line_count(err), 1) << c.what << ": " << err;
        EXPECT_NE(err.find("\"w\""), std::string::npos)
            << c.what << ": the line does not name the world: " << err;
        EXPECT_EQ(snapshot(s.dir.path()), files_before) << c.what;
        EXPECT_EQ(g.world.player.rect, (Rect{999, 77, 48, 96})) << c.what;
        EXPECT_EQ(g.world.tilemap.map, map_before) << c.what;
        EXPECT_EQ(g.world.hotbar.items, (ItemCounts{{"iron", 7}})) << c.what;
        EXPECT_EQ(g.world.hotbar.selected_item, "iron") << c.what;
        EXPECT_EQ(g.world.hotbar.mine_power, 5) << c.what;
        EXPECT_TRUE(g.crafting.menu.refused_since_open) << c.what;
        EXPECT_TRUE(g.showing(ScreenId::start)) << c.what;
        EXPECT_FALSE(g.world.name) << c.what;
    }
}

TEST(WorldLoad, HoldingTheButtonOnABrokenWorldReportsItOncePerPress) {
    Session s([](const TempDir& d) {
        d.write("worlds/w.json", "not JSON");
        d.write("world_items/w.json", "{}");
    });
    ASSERT_EQ(s.game->start.menu.worlds, (std::vector<std::string>{"w"}));
    HeldInput held = left_held_at(100, 120);  // inside line 0, (50, 100, 700, 64)
    std::string err = stderr_of([&] {
        s.frame({Event::mouse_down(100, 120)}, held);
        s.frames(5, held);
        held.mouse_x = 500;  // still over the line
        s.frames(3, held);
    });
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_FALSE(s.game->world.name);

    err = stderr_of([&] {
        HeldInput released = held;
        released.mouse_left = false;
        s.frame({Event::mouse_up(500, 120)}, released);
        s.frame({}, released);
        s.frame({Event::mouse_down(500, 120)}, held);
        s.frames(4, held);
    });
    EXPECT_EQ(line_count(err), 1) << err;
    EXPECT_TRUE(s.game->showing(ScreenId::start));
    EXPECT_EQ(s.dir.read("worlds/w.json"), "not JSON");
    EXPECT_EQ(s.dir.read("world_items/w.json"), "{}");
}

// A named pipe where a world file should be is refused at once instead of hanging the game.
TEST(WorldLoad, ANamedPipeIsRefusedWithoutWaiting) {
    TempDir dir;
    PosixFiles files;
    WorldStore store(dir.path(), files, constant(0.5));
    std::filesystem::create_directories(dir.path() / "worlds");
    ASSERT_EQ(mkfifo((dir.path() / "worlds" / "pipe.json").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.load_world("pipe"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "world_items"));
}
