// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The game's content, declared once: one row per tile, per tool, per recipe and per chance drop.
// Everything else is derived from these rows: the catalogue and its TileId numbers, the solid
// tiles, mining, the items, the crafting screen's recipes, the pictures the art tool draws. Only
// the few files that read the rows include this header; the rest of the game asks
// core/tile_catalogue.h, core/item_settings.h and core/crafting.h, whose declarations do not
// change when a row does.
//
// Every row is tagged with the kinds of world it belongs to (core/world_kind.h; every kind when
// not said): a world reads only the rows of its own kind, so a classic world's catalogue, tools
// and recipes are the first rows alone, as they always were.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/sound_events.h"
#include "core/tile_id.h"
#include "core/world_kind.h"

namespace content {

struct TileRow {
    std::string_view name = {};
    bool solid = false;   // the player collides with it
    int mine_frames = 0;  // world frames a button must stay down on it before it breaks; 0: never
    int mine_power = 0;   // the least mine power for which breaking it yields its drop
    std::string_view drop = {};                  // the item breaking it yields; empty: nothing
    std::optional<Sound> stroke = std::nullopt;  // what each stroke of mining it sounds like
    KindSet kinds = every_kind;                  // the kinds of world it belongs to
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
    // The varied worlds' own tiles. Bedrock is their bottom row: it cannot be mined.
    {.name = "bedrock", .solid = true, .kinds = varied_only},
    {.name = "gold",
     .solid = true,
     .mine_frames = 240,
     .mine_power = 3,
     .drop = "gold",
     .stroke = Sound::mine_tick_hard,
     .kinds = varied_only},
    {.name = "ruby",
     .solid = true,
     .mine_frames = 300,
     .mine_power = 4,
     .drop = "ruby",
     .stroke = Sound::mine_tick_gem,
     .kinds = varied_only},
    {.name = "sapling",
     .mine_frames = 10,
     .drop = "sapling",
     .stroke = Sound::mine_tick_soft,
     .kinds = varied_only},
    {.name = "gold_block",
     .solid = true,
     .mine_frames = 150,
     .mine_power = 1,
     .drop = "gold_block",
     .stroke = Sound::mine_tick_hard,
     .kinds = varied_only},
    {.name = "ruby_block",
     .solid = true,
     .mine_frames = 150,
     .mine_power = 1,
     .drop = "ruby_block",
     .stroke = Sound::mine_tick_gem,
     .kinds = varied_only},
});

// How fast the hand mines, as the tools' speeds count it.
inline constexpr int hand_speed = 100;

struct ToolRow {
    std::string_view name = {};
    int power = 0;  // the mine power it gives while selected
    // How the player's notices name it; empty: the name with each '_' a space (as every tile
    // is named).
    std::string_view shown = {};
    // How fast it mines where the kind's tools mine faster, against the hand's hand_speed: a
    // tile takes its frames * hand_speed / speed, rounded up.
    int speed = hand_speed;
    KindSet kinds = every_kind;
};

// The tools, items that are never placed, after the blocks in the item order; each has its
// picture in assets/images/items/tools/NAME.png. Each tier mines faster than the one before.
inline constexpr auto tools = std::to_array<ToolRow>({
    {.name = "wooden_picaxe", .power = 1, .shown = "wooden pickaxe", .speed = 150},
    {.name = "stone_picaxe", .power = 2, .shown = "stone pickaxe", .speed = 200},
    {.name = "iron_picaxe",
     .power = 3,
     .shown = "iron pickaxe",
     .speed = 300,
     .kinds = varied_only},
    {.name = "gold_picaxe",
     .power = 4,
     .shown = "gold pickaxe",
     .speed = 400,
     .kinds = varied_only},
    {.name = "ruby_picaxe",
     .power = 5,
     .shown = "ruby pickaxe",
     .speed = 600,
     .kinds = varied_only},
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
    KindSet kinds = every_kind;
};

// The crafting screen lists the recipes of the world's kind in this order.
inline constexpr auto recipes = std::to_array<RecipeRow>({
    {.output = "wood", .count = 3, .inputs = {{{"raw_wood", 1}}}},
    {.output = "wooden_picaxe", .count = 1, .inputs = {{{"wood", 2}, {"raw_wood", 2}}}},
    {.output = "stone_picaxe", .count = 1, .inputs = {{{"wood", 2}, {"stone", 3}}}},
    {.output = "iron_picaxe",
     .count = 1,
     .inputs = {{{"wood", 2}, {"iron", 3}}},
     .kinds = varied_only},
    {.output = "gold_picaxe",
     .count = 1,
     .inputs = {{{"wood", 2}, {"gold", 3}}},
     .kinds = varied_only},
    {.output = "ruby_picaxe",
     .count = 1,
     .inputs = {{{"wood", 2}, {"ruby", 3}}},
     .kinds = varied_only},
    {.output = "gold_block",
     .count = 2,
     .inputs = {{{"stone", 2}, {"gold", 1}}},
     .kinds = varied_only},
    {.output = "ruby_block",
     .count = 2,
     .inputs = {{{"stone", 2}, {"ruby", 1}}},
     .kinds = varied_only},
});

struct ChanceRow {
    std::string_view tile = {};  // broken at any power,
    std::string_view item = {};  // it yields one of this too
    int percent = 0;             // in this many breaks out of a hundred
    KindSet kinds = every_kind;
};

// What a tile sometimes yields besides its own drop, in the kinds whose rules have chance drops.
inline constexpr auto chance_drops = std::to_array<ChanceRow>({
    {.tile = "leaf", .item = "sapling", .percent = 20, .kinds = varied_only},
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

// Whether a tile belongs to a kind of world: a tile of the catalogue that is not of a world's
// kind is, in that world, as a name no catalogue holds.
constexpr bool tile_of(WorldKind kind, std::string_view name) {
    const auto id = find_tile(name);
    return id && tiles[*id].kinds.has(kind);
}

// Whether the player collides with the tile in a world of `kind`: a solid tile of the kind, or
// a tile not of it (as with any name no catalogue holds).
constexpr bool solid_in(WorldKind kind, const TileRow& t) {
    return t.solid || !t.kinds.has(kind);
}

// The tiles the player collides with in a world of `kind`, in catalogue order.
template <WorldKind kind>
inline constexpr auto solid_names_of = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const TileRow& t : tiles) n += solid_in(kind, t) ? 1 : 0;
        return n;
    }();
    std::array<std::string_view, count> names{};
    std::size_t n = 0;
    for (const TileRow& t : tiles)
        if (solid_in(kind, t)) names[n++] = t.name;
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

// Whether an item belongs to a kind of world: a block of one of its tiles, or one of its tools.
constexpr bool item_of(WorldKind kind, std::string_view name) {
    for (const ToolRow& t : tools)
        if (t.name == name) return t.kinds.has(kind);
    const auto id = find_tile(name);
    return id && *id != tile::air && tiles[*id].kinds.has(kind);
}

// Whether `name` is an item of every kind of `kinds`.
constexpr bool item_of_all(KindSet kinds, std::string_view name) {
    for (WorldKind k : world_kinds)
        if (kinds.has(k) && !item_of(k, name)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// What the rows must hold, checked when they compile.

// The numbers the code names are the tiles' places in the catalogue.
static_assert(tile::air == tile_number("air") && tile::air == 0);
static_assert(tile::grass == tile_number("grass") && tile::dirt == tile_number("dirt") &&
              tile::wood == tile_number("wood") && tile::raw_wood == tile_number("raw_wood") &&
              tile::leaf == tile_number("leaf") && tile::red_flower == tile_number("red_flower") &&
              tile::stone == tile_number("stone") && tile::iron == tile_number("iron"));
static_assert(tile::bedrock == tile_number("bedrock") && tile::gold == tile_number("gold") &&
              tile::ruby == tile_number("ruby") && tile::sapling == tile_number("sapling"));

// Every row belongs to some kind; a classic world reads the rows it always read.
static_assert(
    [] {
        for (const TileRow& t : tiles)
            if (t.kinds.empty()) return false;
        for (const ToolRow& t : tools)
            if (t.kinds.empty()) return false;
        return true;
    }(),
    "every tile and tool belongs to a kind of world");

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
            if (!t.drop.empty() && !item_of_all(t.kinds, t.drop)) return false;
        }
        return true;
    }(),
    "a tile mined has its stroke, only a tile mined has one, and its drop is an item of its "
    "kinds");

// In each kind, every drop can be had: some tool of the kind gives the power it needs.
static_assert(
    [] {
        for (WorldKind k : world_kinds)
            for (const TileRow& t : tiles) {
                if (!t.kinds.has(k) || t.drop.empty() || t.mine_power == 0) continue;
                bool found = false;
                for (const ToolRow& tool : tools)
                    found = found || (tool.kinds.has(k) && tool.power >= t.mine_power);
                if (!found) return false;
            }
        return true;
    }(),
    "every drop of a kind needs no more power than a tool of that kind gives");

// In each kind, a tool of more power mines faster, and every tool faster than the hand.
static_assert(
    [] {
        for (WorldKind k : world_kinds)
            for (const ToolRow& a : tools) {
                if (!a.kinds.has(k)) continue;
                if (a.power <= 0 || a.speed <= hand_speed) return false;
                for (const ToolRow& b : tools)
                    if (b.kinds.has(k) && a.power < b.power && a.speed >= b.speed) return false;
            }
        return true;
    }(),
    "each tier of pickaxe mines faster than the last, and the hand slowest");

// A recipe makes an item out of items, its ingredients come first in its row, and no two
// recipes make the same item (a craft's count is its output's).
static_assert(
    [] {
        for (std::size_t r = 0; r < recipes.size(); ++r) {
            const RecipeRow& row = recipes[r];
            if (row.kinds.empty() || !item_of_all(row.kinds, row.output) || row.count <= 0)
                return false;
            for (std::size_t q = 0; q < r; ++q)
                if (recipes[q].output == row.output) return false;
            bool ended = false;
            for (const Ingredient& in : row.inputs) {
                if (in.item.empty()) {
                    ended = true;
                    continue;
                }
                if (ended || !item_of_all(row.kinds, in.item) || in.count <= 0) return false;
            }
            if (row.inputs[0].item.empty()) return false;
        }
        return true;
    }(),
    "a recipe makes one item of items of its kinds, its ingredients first in its row");

// A chance drop is of a tile and an item of its kinds, within a hundred.
static_assert(
    [] {
        for (const ChanceRow& c : chance_drops) {
            if (c.kinds.empty() || c.percent <= 0 || c.percent > 100) return false;
            for (WorldKind k : world_kinds)
                if (c.kinds.has(k) && (!tile_of(k, c.tile) || !item_of(k, c.item))) return false;
        }
        return true;
    }(),
    "a chance drop is of a tile and an item of its kinds");

}  // namespace content
