// SPDX-License-Identifier: GPL-3.0-or-later
// The third file of a world, world_info/NAME.json: how it is read and written, which places the
// player is put back at, and what entering a world does with the file as it finds it.
#include "core/world_info.h"

#include <gtest/gtest.h>

#include "core/tile_catalogue.h"
#include "shell/game.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;

namespace {
PlayerPlace place(int x, int y, bool right = false,
                  std::optional<std::string> selected = std::nullopt) {
    return {x, y, right, std::move(selected)};
}
}  // namespace

// ---- The file's text -------------------------------------------------------------------------

TEST(WorldInfoText, IsTheGamesLayoutWithItsOwnKeysFirstAndEveryOtherKeptInOrder) {
    WorldInfo info;
    info.last_played = 1767225600;
    info.place = place(4128, 224, true, "stone_pic\u00e1xe");
    info.other_keys = {{"seed", "42"}, {"notes", R"({"a":[1,2]})"}};
    EXPECT_EQ(info_to_json(info),
              "{\n"
              "    \"kind\": \"classic\",\n"
              "    \"last_played\": 1767225600,\n"
              "    \"player_x\": 4128,\n"
              "    \"player_y\": 224,\n"
              "    \"facing\": \"right\",\n"
              "    \"selected_item\": \"stone_pic\\u00e1xe\",\n"
              "    \"seed\": 42,\n"
              "    \"notes\": {\n"
              "        \"a\": [\n"
              "            1,\n"
              "            2\n"
              "        ]\n"
              "    }\n"
              "}");
    EXPECT_EQ(info_to_json(WorldInfo{}), "{\n    \"kind\": \"classic\"\n}");
    std::string error, refused;
    const auto back = parse_info(info_to_json(info), error, refused);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(refused, "");
    EXPECT_EQ(*back, info);
}

// What the reader takes from a file: every key it knows, each refused alone when its value is
// of another kind (with the reason), and every other key as it stands.
TEST(WorldInfoText, TakesWhatItKnowsAndRefusesAValueOfAnotherKindAlone) {
    struct Case {
        const char* what;
        const char* text;
        WorldInfo expected;
        const char* refused;  // the start of the reason, "" for none
    };
    WorldInfo placed;
    placed.place = place(10, 20);
    WorldInfo right = placed;
    right.place->facing_right = true;
    WorldInfo varied;
    varied.kind = "varied";
    WorldInfo selected = placed;
    selected.place->selected_item = "dirt";
    WorldInfo other;
    other.other_keys = {{"z", "[true,null]"}, {"a", "\"b\""}};
    const Case cases[] = {
        {"an empty object", "{}", WorldInfo{}, ""},
        {"a place", R"({"player_x": 10, "player_y": 20})", placed, ""},
        {"facing right", R"({"player_x": 10, "player_y": 20, "facing": "right"})", right, ""},
        {"an item selected", R"({"player_y": 20, "selected_item": "dirt", "player_x": 10})",
         selected, ""},
        {"no item selected", R"({"player_x": 10, "player_y": 20, "selected_item": null})", placed,
         ""},
        {"another kind", R"({"kind": "varied"})", varied, ""},
        {"other keys in their order", R"({"z": [true, null], "a": "b"})", other, ""},
        {"x alone", R"({"player_x": 10})", WorldInfo{}, "\"player_y\""},
        {"x as text", R"({"player_x": "10", "player_y": 20})", WorldInfo{}, "\"player_x\""},
        {"y past 32 bits", R"({"player_x": 10, "player_y": 2147483648})", WorldInfo{},
         "\"player_y\""},
        {"x a fraction", R"({"player_x": 10.5, "player_y": 20})", WorldInfo{}, "\"player_x\""},
        {"facing up", R"({"player_x": 10, "player_y": 20, "facing": "up"})", placed, "\"facing\""},
        {"a selection that is a number", R"({"player_x": 10, "player_y": 20, "selected_item": 3})",
         placed, "\"selected_item\""},
        {"a kind that is a number", R"({"kind": 2})", WorldInfo{}, "\"kind\""},
        {"a time that is text", R"({"last_played": "today"})", WorldInfo{}, "\"last_played\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error, refused;
        const auto info = parse_info(c.text, error, refused);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(*info, c.expected);
        EXPECT_TRUE(refused.starts_with(c.refused)) << refused;
        EXPECT_EQ(refused.empty(), std::string_view(c.refused).empty()) << refused;
    }
}

// A file that is not an object within the reader's limits is broken: nothing of it is taken.
TEST(WorldInfoText, ABrokenFileIsRefusedWithItsReason) {
    const std::string deep = std::string(17, '[') + std::string(17, ']');
    const std::string big = "{\"a\": \"" + std::string(max_info_file_bytes, 'x') + "\"}";
    const std::pair<std::string, const char*> cases[] = {
        {"", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {"{\"player_x\": 1,}", "not valid JSON"},
        {std::string("{}\0{}", 5), "not valid JSON (a NUL byte at byte 2)"},
        {"{\"a\": " + deep + "}", "values nested more than 16 deep"},
        {big, "larger than 65536 bytes"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        std::string error, refused;
        EXPECT_FALSE(parse_info(text, error, refused));
        EXPECT_TRUE(error.starts_with(reason)) << error;
    }
}

// Written back, the file never outgrows what the reader takes: the other keys that would take it
// past that are left out, the last first, and named.
TEST(WorldInfoText, NeverWrittenLargerThanTheReaderTakes) {
    WorldInfo info;
    info.place = place(1, 2);
    const std::string third(max_info_file_bytes / 3, 'x');
    for (const char* key : {"a", "b", "c", "d"})
        info.other_keys.emplace_back(key, '"' + third + '"');
    std::vector<std::string> left_out;
    const std::string text = info_to_json(info, &left_out);
    EXPECT_LE(text.size(), max_info_file_bytes);
    EXPECT_EQ(left_out, (std::vector<std::string>{"d", "c"}));
    std::string error, refused;
    const auto back = parse_info(text, error, refused);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->place, info.place);
    ASSERT_EQ(back->other_keys.size(), 2u);
    EXPECT_EQ(back->other_keys[1].first, "b");
}

// ---- Where the player may be put back ---------------------------------------------------------

TEST(PlaceFits, OnlyWhollyInsideTheGridAndClearOfSolidTiles) {
    // 10 × 6: air, a row of grass at row 4, a flower at (2, 3), an unknown tile at (8, 3).
    std::vector<std::vector<std::string>> rows(6, std::vector<std::string>(10, "air"));
    rows[4] = std::vector<std::string>(10, "grass");
    rows[3][2] = "red_flower";
    rows[3][8] = "mystery";
    const TileGrid grid = grid_of(rows);
    const SolidTiles solid(solid_tiles);
    struct Case {
        const char* what;
        int x, y;
        bool fits;
    };
    // The player is 48 × 96: columns x/32 to (x+47)/32, rows y/32 to (y+95)/32.
    const Case cases[] = {
        {"standing on the grass", 0, 32, true},
        {"over the flower (walked through)", 64, 32, true},
        {"one pixel into the grass", 0, 33, false},
        {"left of the grid", -1, 0, false},
        {"above the grid", 0, -1, false},
        {"right edge inside", 320 - 48, 0, true},
        {"one pixel past the right edge", 320 - 47, 0, false},
        {"below the grid", 0, 192, false},
        {"in the unknown tile (solid)", 8 * 32 - 40, 32, false},
        {"far away", 1 << 29, 1 << 29, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_fits(place(c.x, c.y), grid, 32, 48, 96, solid), c.fits) << c.what;
}

// ---- Entering a world with the file as it is ---------------------------------------------------

// The player starts where the file says when that place is in the grid and free; in every other
// case at the spawn, (128, 128), as a world without the file does; a file that cannot be read is
// told in one line and left as it is by every save, and a value of another kind is told too.
TEST(WorldInfoEntry, ThePlayerStartsWhereTheFileSaysOrAtTheSpawn) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no info file
        Rect rect;
        bool facing_right;
        std::optional<std::string> selected;
        const char* line;  // what the line on stderr holds, "" for no line
    };
    const std::string placed =
        R"({"player_x": 640, "player_y": 224, "facing": "right", "selected_item": "dirt"})";
    const Case cases[] = {
        {"no file", std::nullopt, {128, 128, 48, 96}, false, std::nullopt, ""},
        {"a place on the grass", placed, {640, 224, 48, 96}, true, "dirt", ""},
        {"no place", R"({"kind": "classic"})", {128, 128, 48, 96}, false, std::nullopt, ""},
        {"past the right end",
         R"({"player_x": 16000, "player_y": 224})",
         {128, 128, 48, 96},
         false,
         std::nullopt,
         ""},
        {"in the ground",
         R"({"player_x": 640, "player_y": 320})",
         {128, 128, 48, 96},
         false,
         std::nullopt,
         ""},
        {"not JSON",
         "{\"player_x\": 640,",
         {128, 128, 48, 96},
         false,
         std::nullopt,
         "world_info/w.json: not valid JSON"},
        {"a place of another kind",
         R"({"player_x": "far", "player_y": 224})",
         {128, 128, 48, 96},
         false,
         std::nullopt,
         "world_info/w.json: \"player_x\" is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s([&](const TempDir& d) {
            if (c.file) d.write("world_info/w.json", *c.file);
        });
        const std::string err = stderr_of([&] { s.enter("w", flat_world(), R"({"dirt": 3})"); });
        const Game& g = *s.game;
        EXPECT_EQ(g.player.rect, c.rect);
        EXPECT_EQ(g.player.flip_image, c.facing_right);
        EXPECT_EQ(g.hotbar.selected_item, c.selected);
        if (*c.line) {
            EXPECT_EQ(line_count(err), 1) << err;
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        // The save at exit: a broken file stays as it is; any other is the player's place now.
        ASSERT_TRUE(s.game->exit_save());
        std::string error, refused;
        const auto saved = parse_info(s.dir.read("world_info/w.json"), error, refused);
        if (c.file && !parse_info(*c.file, error, refused)) {
            EXPECT_EQ(s.dir.read("world_info/w.json"), *c.file);
            continue;
        }
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(saved->place, place(c.rect.x, c.rect.y, c.facing_right, c.selected));
        EXPECT_TRUE(saved->last_played);
    }
}

// The keys the game does not know stay in the file through every save.
TEST(WorldInfoEntry, OtherKeysSurviveTheSaves) {
    Session s([](const TempDir& d) {
        d.write("world_info/w.json", R"({"seed": 7, "kind": "varied", "notes": ["a"]})");
    });
    s.enter("w", flat_world(), "{}");
    ASSERT_TRUE(s.game->exit_save());
    std::string error, refused;
    const auto saved = parse_info(s.dir.read("world_info/w.json"), error, refused);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->kind, "varied");
    EXPECT_EQ(saved->other_keys, (std::vector<std::pair<std::string, std::string>>{
                                     {"seed", "7"}, {"notes", "[\"a\"]"}}));
}
