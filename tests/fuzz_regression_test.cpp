// SPDX-License-Identifier: GPL-3.0-or-later
// World files read from raw bytes, as the fuzzer reads them (fuzz/world_check.h): the grid
// file's bytes, a NUL, the items file's bytes. Every input here must keep every rule the fuzzer
// checks (parsers and load_world agree, nothing refused is written, a loaded world saves and
// reads back the same) and end as the table says.
#include <gtest/gtest.h>

#include <fstream>

#include "../fuzz/world_check.h"
#include "core/tile_catalogue.h"
#include "support_files.h"

using qt_test::repeat;
namespace fs = std::filesystem;

namespace {

std::string bytes(std::string_view grid, std::optional<std::string_view> items) {
    std::string out(grid);
    if (items) {
        out += '\0';
        out += *items;
    }
    return out;
}

// One row of `n` tile names that no catalogue holds, each different.
std::string row_of_names(int n) {
    std::string out = "[[";
    for (int i = 0; i < n; ++i) out += (i ? ",\"t" : "\"t") + std::to_string(i) + "\"";
    return out + "]]";
}

struct Case {
    const char* what;
    std::string input;
    bool loaded;
};

}  // namespace

TEST(FuzzRegression, TrickyInputsKeepEveryRule) {
    const std::string tiny = R"([["air","dirt"]])";
    const std::vector<Case> cases = {
        {"a tiny world", bytes(tiny, R"({"dirt": 2})"), true},
        {"no items file: written as {}", bytes(tiny, std::nullopt), true},
        {"empty input", bytes("", std::nullopt), false},
        {"empty grid text and empty items text", bytes("", ""), false},
        {"an empty list", bytes("[]", "{}"), false},
        {"an empty row", bytes("[[]]", "{}"), false},
        {"a row of another length", bytes(R"([["air"],["air","air"]])", "{}"), false},
        {"a cell that is not a string", bytes(R"([["air",1]])", "{}"), false},
        {"a row that is not a list", bytes(R"([["air"],"air"])", "{}"), false},
        {"text after the grid", bytes(tiny + " x", "{}"), false},
        {"two grids", bytes(tiny + tiny, "{}"), false},
        {"a grid cut short", bytes(R"([["air","di)", "{}"), false},
        {"a byte order mark", bytes("\xEF\xBB\xBF" + tiny, "{}"), true},
        {"raw bytes that are not UTF-8", bytes("[[\"\xFF\xFE\"]]", "{}"), false},
        {"an overlong UTF-8 slash", bytes("[[\"\xC0\xAF\"]]", "{}"), false},
        {"a lone surrogate escape", bytes(R"([["\udc00"]])", "{}"), false},
        {"a surrogate pair escape", bytes(R"([["\ud83d\ude00"]])", "{}"), true},
        {"NUL and control characters in a name",
         bytes(R"([["a\u0000b","\n\t\u001f"]])", R"({"\u0000": 1})"), true},
        {"escaped slashes in names", bytes(R"([["..\/..\/x"]])", R"({"..\/y": 1})"), true},
        {"nesting 100000 deep", bytes(repeat("[", 100000) + repeat("]", 100000), "{}"), false},
        {"items nesting 100000 deep",
         bytes(tiny, repeat("{\"a\":", 100000) + "1" + repeat("}", 100000)), false},
        {"a grid as items and items as grid", bytes(R"({"dirt": 1})", tiny), false},
        {"items that are a list", bytes(tiny, "[1, 2]"), false},
        {"items cut short", bytes(tiny, R"({"dirt": )"), false},
        {"a duplicate item keeps its first place and last count",
         bytes(tiny, R"({"a":1,"b":2,"a":3})"), true},
        {"the largest count", bytes(tiny, R"({"a": 9223372036854775807})"), true},
        {"one past the largest count", bytes(tiny, R"({"a": 9223372036854775808})"), false},
        {"the smallest count", bytes(tiny, R"({"a": -9223372036854775808})"), true},
        {"one below the smallest count", bytes(tiny, R"({"a": -9223372036854775809})"), false},
        {"2^64", bytes(tiny, R"({"a": 18446744073709551616})"), false},
        {"a whole number written as a float", bytes(tiny, R"({"a": 1.0e3, "b": -0.0})"), true},
        {"a fraction", bytes(tiny, R"({"a": 0.5})"), false},
        {"a float beyond doubles", bytes(tiny, R"({"a": 1e400})"), false},
        {"a float of 2^63", bytes(tiny, R"({"a": 9.223372036854775808e18})"), false},
        {"a count that is text", bytes(tiny, R"({"a": "3"})"), false},
        {"a count that is null or true", bytes(tiny, R"({"a": null, "b": true})"), false},
        // Found by the table: the JSON library ends the text at a NUL byte, so a file with
        // anything after one passed for valid and was written over at the next save.
        {"NUL bytes after the items", bytes(tiny, std::string("{\"a\": 1}\0\0", 10)), false},
        {"NUL bytes inside the items", bytes(tiny, std::string("{\"a\": 1,\0\"b\": 2}", 17)),
         false},
        {"a row longer than a grid may be",
         bytes("[[" + repeat("\"air\",", 65536) + "\"air\"]]", "{}"), false},
        // The one pass over plain names, and what it leaves to the JSON library.
        {"every kind of white space between tokens",
         bytes(" \t\r\n[ \n[\t\"air\" ,\r\"dirt\"\n] ]\n\t ", "{}"), true},
        {"an empty name", bytes(R"([["", "air"]])", "{}"), true},
        {"a name with an escape the library reads", bytes(R"([["\u0061ir"]])", "{}"), true},
        {"a name with DEL", bytes("[[\"a\x7F\"]]", "{}"), true},
        {"a name of plain letters after one that is not",
         bytes("[[\"\xC3\xA9\", \"air\"], [\"air\", \"air\"]]", "{}"), true},
        {"a comma after the last cell", bytes(R"([["air",]])", "{}"), false},
        {"a comma after the last row", bytes(R"([["air"],])", "{}"), false},
        {"a NUL between the rows", bytes(std::string("[[\"air\"],\0[\"air\"]]", 17), "{}"), false},
        // A name across the one pass's 256 KiB pieces, and a row of another length past them.
        {"a name across two pieces",
         bytes("[[" + std::string(262140, ' ') + "\"stone\", \"air\"]]", "{}"), true},
        {"a row of another length past the first piece",
         bytes("[[" + repeat("\"air\",", 40000) + "\"air\"],[\"air\"]]", "{}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        const WorldCheck r = check_world_bytes(c.input);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.broken, "");
        EXPECT_EQ(r.loaded, c.loaded);
    }
}

// A grid numbers its tiles in 16 bits: the catalogue's and as many names of its own as the
// numbers left fit, one more is refused with a reason.
TEST(FuzzRegression, TheMostTileNamesAGridHolds) {
    const std::size_t own = 0x10000 - tile::catalogue_size;
    std::string error;
    const auto most = parse_grid(row_of_names(static_cast<int>(own)), error);
    ASSERT_TRUE(most) << error;
    EXPECT_EQ(most->names().unknown_count(), own);
    const int last = static_cast<int>(own) - 1;
    EXPECT_EQ(most->name(last, 0), "t" + std::to_string(last));
    EXPECT_EQ(most->id(last, 0), 0xFFFF);
    EXPECT_FALSE(parse_grid(row_of_names(static_cast<int>(own) + 1), error));
    EXPECT_EQ(error, "more than 65535 different tile names");
}

// What the duplicate key and the counts above load as, exactly.
TEST(FuzzRegression, CountsLoadAsWritten) {
    std::string error;
    const auto dup = parse_items(R"({"a":1,"b":2,"a":3})", error);
    ASSERT_TRUE(dup) << error;
    EXPECT_EQ(*dup, (ItemCounts{{"a", 3}, {"b", 2}}));
    const auto floats = parse_items(R"({"a": 1.0e3, "b": -0.0, "c": -9223372036854775808})", error);
    ASSERT_TRUE(floats) << error;
    EXPECT_EQ(*floats, (ItemCounts{{"a", 1000}, {"b", 0}, {"c", INT64_MIN}}));
}

// The seeds the fuzzer starts from, each as the table of outcomes says.
TEST(FuzzRegression, SeedCorpus) {
    const std::map<std::string, bool> loads = {
        {"tiny_world", true},
        {"grid_without_items", true},
        {"escaped_names", true},
        {"count_limits", true},
        {"world_500x30", true},
        {"broken_ragged_rows", false},
        {"broken_truncated", false},
        {"broken_empty_row", false},
        {"broken_fractional_count", false},
        {"broken_count_too_large", false},
        {"broken_swapped_shapes", false},
        {"broken_cell_types", false},
        {"broken_bom_and_bad_utf8", false},
    };
    std::size_t seen = 0;
    for (const auto& e : fs::directory_iterator("fuzz/corpus")) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(e.path(), std::ios::binary);
        const std::string input{std::istreambuf_iterator<char>(in), {}};
        testing::internal::CaptureStderr();
        const WorldCheck r = check_world_bytes(input);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.broken, "");
        const auto want = loads.find(name);
        ASSERT_NE(want, loads.end()) << "a seed with no expected outcome";
        EXPECT_EQ(r.loaded, want->second);
        ++seen;
    }
    EXPECT_EQ(seen, loads.size());
}
