// SPDX-License-Identifier: GPL-3.0-or-later
// The largest grids and inventories the reader accepts go through a save and back, and one
// byte more is refused by the reader and never written by a save. Each case moves hundreds of
// megabytes, so these run apart from the quick tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/tile_catalogue.h"
#include "core/world_text.h"
#include "stderr_of.h"
#include "support.h"

using namespace qt_test;

namespace {
// A name whose written form takes `bytes` bytes, quoted: of plain letters, or (`escaped`) of
// "é", which is written as \u00e9, three times its own size.
std::string name_written_as(std::size_t bytes, bool escaped) {
    const std::size_t inner = bytes - 2;
    if (!escaped) return std::string(inner, 'a');
    std::string name(inner % 6, 'a');
    name.reserve(inner % 6 + inner / 6 * 2);
    for (std::size_t i = 0; i < inner / 6; ++i) name += "\xC3\xA9";
    return name;
}

// A one-cell grid whose saved file takes `bytes` bytes: 24 of layout around the name.
TileGrid one_cell_grid(std::size_t bytes, bool escaped = false) {
    return grid_of({{name_written_as(bytes - 24, escaped)}});
}

// A one-entry inventory whose saved file takes `bytes` bytes: 11 of layout around the name.
ItemCounts one_entry_items(std::size_t bytes, bool escaped = false) {
    return ItemCounts{{name_written_as(bytes - 11, escaped), 0}};
}

struct Store {
    TempDir dir;
    PosixFiles files;
    WorldStore store{dir.path(), files, constant(0.5)};
};

// A save of `grid` and `items` that would outgrow the reader fails with one line, and the
// world's files keep the bytes they had.
void expect_save_refused(const TileGrid& grid, const ItemCounts& items, const char* file) {
    Store s;
    ASSERT_TRUE(s.store.save_world("w", flat_world(), {{"dirt", 1}}));
    const auto before = snapshot(s.dir.path());
    bool saved = true;
    const std::string err = stderr_of([&] { saved = s.store.save_world("w", grid, items); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(line_count(err), 1) << err.substr(0, 300);
    EXPECT_NE(err.find(file), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("more than the 268435456 a world file may hold"), std::string::npos)
        << err.substr(0, 300);
    EXPECT_EQ(snapshot(s.dir.path()), before);
}
}  // namespace

// The most cells a grid holds (256 rows of 65,536), saved at 235 MB, and read back.
TEST(ReaderLimits, TheLargestGridByCellsRoundTrips) {
    Store s;
    const TileGrid grid(max_grid_side, static_cast<int>(max_grid_cells / max_grid_side), tile::air);
    ASSERT_TRUE(s.store.save_world("w", grid, {}));
    const auto world = s.store.load_world("w");
    ASSERT_TRUE(world);
    EXPECT_TRUE(world->grid == grid);
}

// Those cells all "stone" read as 134 MB of compact JSON but would be saved as 285 MB: refused
// when read, with the reason, and never written by a save.
TEST(ReaderLimits, AGridWhoseSaveWouldOutgrowTheReaderIsRefused) {
    const int cols = max_grid_side, rows = static_cast<int>(max_grid_cells / max_grid_side);
    std::string row = "[";
    for (int x = 0; x < cols; ++x) row += x == 0 ? "\"stone\"" : ",\"stone\"";
    row += ']';
    std::string text = "[";
    text.reserve(static_cast<std::size_t>(rows) * (row.size() + 1) + 2);
    for (int y = 0; y < rows; ++y) {
        if (y > 0) text += ',';
        text += row;
    }
    text += ']';
    ASSERT_LT(text.size(), max_world_file_bytes);
    std::string error;
    EXPECT_FALSE(parse_grid(text, error));
    EXPECT_NE(error.find("saved, it would take 285"), std::string::npos) << error;
    text.clear();
    text.shrink_to_fit();

    const TileGrid stone(cols, rows, catalogue_tile("stone").value());
    expect_save_refused(stone, {}, "worlds/w.json");
}

// A grid and an inventory whose saved files take exactly the most bytes a world file may hold
// round-trip; one byte more is refused when read and by a save.
TEST(ReaderLimits, FilesAtTheByteLimitRoundTripAndOneByteMoreIsRefused) {
    {
        Store s;
        const TileGrid grid = one_cell_grid(max_world_file_bytes);
        const ItemCounts items = one_entry_items(max_world_file_bytes);
        ASSERT_EQ(grid_json_size(grid), max_world_file_bytes);
        ASSERT_EQ(items_json_size(items), max_world_file_bytes);
        ASSERT_TRUE(s.store.save_world("w", grid, items));
        const auto world = s.store.load_world("w");
        ASSERT_TRUE(world);
        EXPECT_TRUE(world->grid == grid);
        EXPECT_TRUE(world->items == items);
    }
    {
        const TileGrid grid = one_cell_grid(max_world_file_bytes + 1, true);
        std::string error;
        // In compact form (the name's characters unescaped) the file is well within the limit.
        const std::string compact = "[[\"" + std::string(grid.name(0, 0)) + "\"]]";
        ASSERT_LT(compact.size(), max_world_file_bytes);
        EXPECT_FALSE(parse_grid(compact, error));
        EXPECT_NE(error.find("saved, it would take 268435457 bytes"), std::string::npos) << error;
        expect_save_refused(grid, {}, "worlds/w.json");
    }
    {
        const ItemCounts items = one_entry_items(max_world_file_bytes + 1, true);
        std::string error;
        const std::string compact = "{\"" + items[0].first + "\":0}";
        ASSERT_LT(compact.size(), max_world_file_bytes);
        EXPECT_FALSE(parse_items(compact, error));
        EXPECT_NE(error.find("saved, it would take 268435457 bytes"), std::string::npos) << error;
        expect_save_refused(flat_world(), items, "world_items/w.json");
    }
}
