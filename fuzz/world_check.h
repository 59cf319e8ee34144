// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One world read from raw bytes, and everything that must hold afterwards. Shared by the fuzzer
// (which aborts on a broken rule) and tests/fuzz_regression_test.cpp (which replays findings).
//
// The input is the grid file's bytes, then a NUL byte, then the items file's bytes. Without a
// NUL there is no items file, which load_world answers by writing one.

#include <string>
#include <string_view>

#include "core/world_store.h"
#include "core/world_text.h"
#include "memory_files.h"

struct WorldCheck {
    bool grid_parsed = false;
    bool items_present = false;
    bool items_parsed = false;
    bool loaded = false;
    std::string broken;  // the first rule that did not hold; empty when all held
};

namespace world_check_detail {
inline bool ascii_layout(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80 || (c < 0x20 && c != '\n')) return false;
    return !text.empty() && text.back() != '\n';
}
}  // namespace world_check_detail

inline WorldCheck check_world_bytes(std::string_view input) {
    using world_check_detail::ascii_layout;
    WorldCheck r;
    const std::size_t nul = input.find('\0');
    const std::string grid_text(input.substr(0, nul));
    r.items_present = nul != std::string_view::npos;
    const std::string items_text =
        r.items_present ? std::string(input.substr(nul + 1)) : std::string();
    auto fail = [&](std::string why) {
        if (r.broken.empty()) r.broken = std::move(why);
        return r;
    };

    // The parsers on their own, and their own round trip.
    std::string error;
    const auto grid = parse_grid(grid_text, error);
    r.grid_parsed = grid.has_value();
    if (!grid && error.empty()) return fail("parse_grid failed without a reason");
    // The one pass over plain names and the JSON library agree on every text: the same grid,
    // or the same reason.
    {
        std::string library_error;
        const auto by_library = parse_grid_by_library(grid_text, library_error);
        if (by_library.has_value() != grid.has_value())
            return fail(grid ? "parse_grid took a text the JSON library refuses: " + library_error
                             : "parse_grid refused a text the JSON library takes: " + error);
        if (grid && !(*grid == *by_library))
            return fail("parse_grid and the JSON library read different grids");
        if (!grid && error != library_error)
            return fail("parse_grid and the JSON library give different reasons: " + error + " / " +
                        library_error);
    }
    if (grid) {
        if (grid->empty()) return fail("parse_grid gave an empty grid");
        const std::string text = grid_to_json(*grid);
        if (!ascii_layout(text))
            return fail("grid_to_json wrote a non-ASCII byte or a final line break");
        std::string e2;
        const auto again = parse_grid(text, e2);
        if (!again) return fail("grid_to_json wrote a grid parse_grid refuses: " + e2);
        if (!(*again == *grid)) return fail("grid changed on a round trip through its text");
        if (grid_to_json(*again) != text) return fail("grid text changed on a second round trip");
    }
    std::optional<ItemCounts> items;
    if (r.items_present) {
        error.clear();
        items = parse_items(items_text, error);
        r.items_parsed = items.has_value();
        if (!items && error.empty()) return fail("parse_items failed without a reason");
        if (items && items_text.find('\0') != std::string::npos)
            return fail("parse_items took text holding a NUL byte");
        if (items) {
            const std::string text = items_to_json(*items);
            if (!ascii_layout(text))
                return fail("items_to_json wrote a non-ASCII byte or a final line break");
            std::string e2;
            const auto again = parse_items(text, e2);
            if (!again) return fail("items_to_json wrote items parse_items refuses: " + e2);
            if (!(*again == *items))
                return fail("items changed on a round trip through their text");
        }
    }

    // The same bytes as a stored world.
    MemoryFiles mem;
    const std::string gpath = "root/worlds/f.json", ipath = "root/world_items/f.json",
                      fpath = "root/world_info/f.json";
    mem.put(gpath, grid_text);
    if (r.items_present)
        mem.put(ipath, items_text);
    else
        mem.dirs.insert("root/world_items");
    const auto before = mem.files;
    WorldStore store("root", mem, [] { return 0.5; });
    store.clock = [] { return 1000; };
    const auto names = store.get_world_names();
    if (names != std::vector<std::string>{"f"})
        return fail("get_world_names did not list the one world");

    const auto world = store.load_world("f");
    r.loaded = world.has_value();
    const bool should_load = r.grid_parsed && (!r.items_present || r.items_parsed);
    if (r.loaded != should_load)
        return fail(r.loaded ? "load_world took a file its parser refuses"
                             : "load_world refused files its parsers take");
    if (mem.open_count() != 0) return fail("load_world left a file open");
    if (!world) {
        if (mem.files != before) return fail("a world that failed to load had its files changed");
        return r;
    }
    if (!(world->grid == *grid)) return fail("load_world gave another grid than parse_grid");
    if (r.items_present) {
        if (!(world->items == *items)) return fail("load_world gave other items than parse_items");
        if (mem.files != before) return fail("loading a whole world wrote to its files");
    } else {
        if (!world->items.empty()) return fail("a missing items file gave items");
        if (mem.files.size() != 3 || !mem.get(ipath) || *mem.get(ipath) != "{}" || !mem.get(fpath))
            return fail("a missing items file was not written as {} with the info alone");
        if (*mem.get(gpath) != grid_to_json(*grid))
            return fail("the grid was not written back with the items file");
    }

    // Saved and read again, through the same store.
    if (!store.save_world("f", world->grid, world->items, world->info))
        return fail("save_world failed in memory");
    if (mem.files.size() != 3)
        return fail("save_world left a file other than the world's three behind");
    const auto reloaded = store.load_world("f");
    if (!reloaded) return fail("a saved world does not load again");
    if (!(reloaded->grid == world->grid)) return fail("the grid changed on a save and load");
    if (!(reloaded->items == world->items)) return fail("the items changed on a save and load");
    if (*mem.get(gpath) != grid_to_json(world->grid) ||
        *mem.get(ipath) != items_to_json(world->items))
        return fail("save_world wrote other text than grid_to_json/items_to_json");
    WorldInfo stamped = *world->info;
    stamped.last_played = 1000;
    if (!mem.get(fpath) || *mem.get(fpath) != info_to_json(stamped))
        return fail("save_world wrote other text than info_to_json");
    if (!(reloaded->info == stamped)) return fail("the info changed on a save and load");
    return r;
}
