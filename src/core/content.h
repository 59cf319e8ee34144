// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's content, declared once: one row per tile, per tool and per recipe. Everything else
// is derived from these rows: the catalogue and its TileId numbers, the solid tiles, mining,
// the items, the crafting screen's recipes, the pictures the art tool draws. Only the few files
// that read the rows include this header; the rest of the game asks core/tile_catalogue.h and
// core/item_settings.h, whose declarations do not change when a row does.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/sound_events.h"
#include "core/tile_id.h"

namespace content {

struct TileRow {
    std::string_view name = {};
    bool solid = false;   // the player collides with it
    int mine_frames = 0;  // world frames a button must stay down on it before it breaks; 0: never
    int mine_power = 0;   // the least mine power for which breaking it yields its drop
    std::string_view drop = {};                  // the item breaking it yields; empty: nothing
    std::optional<Sound> stroke = std::nullopt;  // what each stroke of mining it sounds like
};

// The catalogue, in order: a tile's TileId is its place here, and world files hold these
// numbers, so rows are only ever added at the end. Every tile but "air" is also a block item
// of the same name, whose picture is the tile's (assets/images/tiles/NAME.png).
inline constexpr auto tiles = std::to_array<TileRow>({
    {.name = "air"},
    {.name = "grass",
     .solid = true,
     .mine_frames = 40,
     .drop = "dirt",
     .stroke = Sound::mine_tick_soft},
    {.name = "dirt",
     .solid = true,
     .mine_frames = 40,
     .drop = "dirt",
     .stroke = Sound::mine_tick_soft},
    {.name = "wood",
     .solid = true,
     .mine_frames = 80,
     .drop = "wood",
     .stroke = Sound::mine_tick_wood},
    {.name = "raw_wood",
     .solid = true,
     .mine_frames = 90,
     .drop = "raw_wood",
     .stroke = Sound::mine_tick_wood},
    {.name = "leaf", .solid = true, .mine_frames = 30, .stroke = Sound::mine_tick_soft},
    {.name = "red_flower",
     .mine_frames = 10,
     .drop = "red_flower",
     .stroke = Sound::mine_tick_soft},
    {.name = "stone",
     .solid = true,
     .mine_frames = 120,
     .mine_power = 1,
     .drop = "stone",
     .stroke = Sound::mine_tick_hard},
    {.name = "iron",
     .solid = true,
     .mine_frames = 180,
     .mine_power = 2,
     .drop = "iron",
     .stroke = Sound::mine_tick_hard},
});

struct ToolRow {
    std::string_view name = {};
    int power = 0;  // the mine power it gives while selected
    // How the player's notices name it; empty: the name with each '_' a space (as every tile
    // is named).
    std::string_view shown = {};
};

// The tools, items that are never placed, after the blocks in the item order; each has its
// picture in assets/images/items/tools/NAME.png.
inline constexpr auto tools = std::to_array<ToolRow>({
    {.name = "wooden_picaxe", .power = 1, .shown = "wooden pickaxe"},
    {.name = "stone_picaxe", .power = 2, .shown = "stone pickaxe"},
});

struct Ingredient {
    std::string_view item = {};
    int count = 0;
};

// The most ingredients a recipe may have: what the crafting screen has room for in a row.
inline constexpr std::size_t max_ingredients = 4;

struct RecipeRow {
    std::string_view output = {};
    int count = 1;                                        // how many one craft makes
    std::array<Ingredient, max_ingredients> inputs = {};  // in the order drawn; unused ones empty
};

// The crafting screen lists the recipes in this order.
inline constexpr auto recipes = std::to_array<RecipeRow>({
    {.output = "wood", .count = 3, .inputs = {{{"raw_wood", 1}}}},
    {.output = "wooden_picaxe", .count = 1, .inputs = {{{"wood", 2}, {"raw_wood", 2}}}},
    {.output = "stone_picaxe", .count = 1, .inputs = {{{"wood", 2}, {"stone", 3}}}},
});

// ---------------------------------------------------------------------------------------------
// Derived from the rows.

inline constexpr std::size_t tile_count = tiles.size();

// The catalogue number of a tile name, or none for a name the catalogue does not hold.
constexpr std::optional<TileId> find_tile(std::string_view name) {
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].name == name) return static_cast<TileId>(i);
    return std::nullopt;
}

// The number of a name the catalogue must hold: a name it does not hold fails to compile.
consteval TileId tile_number(std::string_view name) {
    const auto id = find_tile(name);
    if (!id) throw "not a tile of the catalogue";
    return *id;
}

inline constexpr auto tile_names = [] {
    std::array<std::string_view, tile_count> names{};
    for (std::size_t i = 0; i < tile_count; ++i) names[i] = tiles[i].name;
    return names;
}();

inline constexpr std::size_t solid_count = [] {
    std::size_t n = 0;
    for (const TileRow& t : tiles) n += t.solid ? 1 : 0;
    return n;
}();

// The tiles the player collides with, in catalogue order.
inline constexpr auto solid_names = [] {
    std::array<std::string_view, solid_count> names{};
    std::size_t n = 0;
    for (const TileRow& t : tiles)
        if (t.solid) names[n++] = t.name;
    return names;
}();

// The items: every tile but "air" as a block, in catalogue order, then the tools.
inline constexpr std::size_t block_count = tile_count - 1;
inline constexpr std::size_t item_count = block_count + tools.size();
inline constexpr auto item_names = [] {
    std::array<std::string_view, item_count> names{};
    for (std::size_t i = 0; i < block_count; ++i) names[i] = tiles[i + 1].name;
    for (std::size_t i = 0; i < tools.size(); ++i) names[block_count + i] = tools[i].name;
    return names;
}();
inline constexpr auto tool_names = [] {
    std::array<std::string_view, tools.size()> names{};
    for (std::size_t i = 0; i < tools.size(); ++i) names[i] = tools[i].name;
    return names;
}();

constexpr bool is_item(std::string_view name) {
    for (std::string_view n : item_names)
        if (n == name) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// What the rows must hold, checked when they compile.

// The numbers the code names are the tiles' places in the catalogue.
static_assert(tile::air == tile_number("air") && tile::air == 0);
static_assert(tile::grass == tile_number("grass") && tile::dirt == tile_number("dirt") &&
              tile::wood == tile_number("wood") && tile::raw_wood == tile_number("raw_wood") &&
              tile::leaf == tile_number("leaf") && tile::red_flower == tile_number("red_flower") &&
              tile::stone == tile_number("stone") && tile::iron == tile_number("iron"));

// Air is walked through and never mined; every item name is given once.
static_assert(!tiles[tile::air].solid && tiles[tile::air].mine_frames == 0 &&
              tiles[tile::air].drop.empty() && !tiles[tile::air].stroke);
static_assert(
    [] {
        for (std::size_t i = 0; i < item_names.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (item_names[i] == item_names[j]) return false;
        for (std::string_view n : item_names)
            if (n.empty() || n == tiles[tile::air].name) return false;
        return true;
    }(),
    "every item has a name of its own, and none is \"air\"");

// Every tile that can be mined has its stroke, and only those; a drop is an item.
static_assert(
    [] {
        for (std::size_t i = 1; i < tile_count; ++i) {
            const TileRow& t = tiles[i];
            if (t.mine_frames < 0 || t.stroke.has_value() != (t.mine_frames > 0)) return false;
            if (t.stroke == Sound::count) return false;
            if (!t.drop.empty() && !is_item(t.drop)) return false;
        }
        return true;
    }(),
    "a tile mined has its stroke, only a tile mined has one, and its drop is an item");

// A recipe makes an item out of items, its ingredients come first in its row, and no two
// recipes make the same item (a craft's count is its output's).
static_assert(
    [] {
        for (std::size_t r = 0; r < recipes.size(); ++r) {
            const RecipeRow& row = recipes[r];
            if (!is_item(row.output) || row.count <= 0) return false;
            for (std::size_t q = 0; q < r; ++q)
                if (recipes[q].output == row.output) return false;
            bool ended = false;
            for (const Ingredient& in : row.inputs) {
                if (in.item.empty()) {
                    ended = true;
                    continue;
                }
                if (ended || !is_item(in.item) || in.count <= 0) return false;
            }
            if (row.inputs[0].item.empty()) return false;
        }
        return true;
    }(),
    "a recipe makes one item of items, its ingredients first in its row");

}  // namespace content
