// SPDX-License-Identifier: GPL-3.0-or-later
// One numbering of tile names serves the grid and the grid file's reader: the catalogue's tiles
// have their fixed numbers, and names of a grid's own are numbered in the order first seen.
#include "core/tile_names.h"

#include <gtest/gtest.h>

#include "core/tile_catalogue.h"
#include "core/tile_grid.h"
#include "core/world_text.h"

TEST(TileNames, TheGridAndTheReaderNumberAlike) {
    const std::vector<std::vector<std::string>> rows = {{"stone", "moss", "air", "lava"},
                                                        {"moss", "iron", "lava", "crystal"}};
    TileGrid built(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) built.set(x, y, rows[y][x]);

    std::string error;
    const auto read = parse_grid(R"([["stone", "moss", "air", "lava"],
                                      ["moss", "iron", "lava", "crystal"]])",
                                 error);
    ASSERT_TRUE(read) << error;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(rows[y][x]);
            EXPECT_EQ(read->id(x, y), built.id(x, y));
            EXPECT_EQ(read->name(x, y), rows[y][x]);
        }
    EXPECT_EQ(built.id(0, 0), tile::stone);
    EXPECT_EQ(built.id(1, 0), tile::catalogue_size);      // "moss", the first of its own
    EXPECT_EQ(built.id(3, 0), tile::catalogue_size + 1);  // "lava"
    EXPECT_EQ(built.id(3, 1), tile::catalogue_size + 2);  // "crystal"
    EXPECT_EQ(read->names().unknown_count(), 3u);
}

TEST(TileNames, CatalogueNumbersAreTheirPlaceInTheList) {
    // World files hold these numbers: the catalogue only ever grows at its end.
    const std::vector<std::string_view> saved_order = {
        "air",  "grass",   "dirt", "wood", "raw_wood", "leaf",       "red_flower", "stone",
        "iron", "bedrock", "gold", "ruby", "sapling",  "gold_block", "ruby_block"};
    ASSERT_GE(tile_names.size(), saved_order.size());
    EXPECT_EQ(std::vector<std::string_view>(
                  tile_names.begin(),
                  tile_names.begin() + static_cast<std::ptrdiff_t>(saved_order.size())),
              saved_order);
    EXPECT_EQ(tile::catalogue_size, tile_names.size());
    EXPECT_EQ(catalogue_tile("moss"), std::nullopt);

    TileNames names;
    for (std::size_t i = 0; i < tile_names.size(); ++i) {
        SCOPED_TRACE(tile_names[i]);
        EXPECT_EQ(names.number(tile_names[i]), static_cast<TileId>(i));
        EXPECT_EQ(names.name_of(static_cast<TileId>(i)), tile_names[i]);
    }
    EXPECT_EQ(names.unknown_count(), 0u);
    // A name is numbered once, however often it is asked for.
    EXPECT_EQ(names.number("moss"), names.number("moss"));
    EXPECT_EQ(names.unknown_count(), 1u);
    EXPECT_TRUE(names.has(tile::catalogue_size));
    EXPECT_FALSE(names.has(tile::catalogue_size + 1));
}
