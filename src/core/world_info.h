// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The third file of a world, "world_info/NAME.json": what the world holds beside its grid and
// inventory. A small JSON object, 4-space indented and ASCII as the other two are:
//
//     {
//         "kind": "classic",
//         "last_played": 1767225600,
//         "player_x": 4128,
//         "player_y": 224,
//         "facing": "right",
//         "selected_item": "dirt",
//         "saplings": [[2010, 96, 3600]]
//     }
//
// "kind" is the kind of world ("classic" when the key is missing; a world with no file is
// classic too); "last_played" the time of the save that wrote the file, in seconds since 1970
// (UTC); "player_x" and "player_y" the top-left corner of the player's rectangle in pixels,
// "facing" "left" or "right", "selected_item" the item selected in the bar (none when missing);
// "saplings" (written only when there are some) the saplings planted and not grown yet, each as
// its cell's column and row and the frames of play it still waits before it grows, at most
// max_saplings of them. Growth is kept here rather than in the grid, whose format holds only
// tiles: the wait is counted in frames of play, so a world left for a week has grown nothing.
// Every other key is kept as it is, in the file's order, and written back after these.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/tile_catalogue.h"
#include "core/tile_grid.h"

// Where the player was, and what it held.
struct PlayerPlace {
    int x = 0;
    int y = 0;
    bool facing_right = false;
    std::optional<std::string> selected_item;
    bool operator==(const PlayerPlace&) const = default;
};

// A sapling planted at cell (x, y), that grows after `frames_left` more frames of play.
struct SaplingWait {
    int x = 0;
    int y = 0;
    int frames_left = 0;
    bool operator==(const SaplingWait&) const = default;
};
// The most saplings a world keeps waiting: a sapling planted while as many wait stays a sapling.
inline constexpr std::size_t max_saplings = 256;

struct WorldInfo {
    std::string kind = "classic";
    std::optional<PlayerPlace> place;
    std::vector<SaplingWait> saplings;
    std::optional<std::int64_t> last_played;
    // The keys this game does not know, each with its value as compact JSON, in the file's order.
    std::vector<std::pair<std::string, std::string>> other_keys;
    bool operator==(const WorldInfo&) const = default;
};

// What the reader takes: a file of at most 64 KiB whose values nest at most 16 deep.
inline constexpr std::size_t max_info_file_bytes = std::size_t{64} << 10;
inline constexpr int max_info_depth = 16;

// The info as its file holds it. When it would pass max_info_file_bytes, the keys this game
// does not know are left out, the last first, until it fits; their names go to `left_out`.
std::string info_to_json(const WorldInfo& info, std::vector<std::string>* left_out = nullptr);

// An info read from the text of its file. None, with the reason in `error`, when the text is
// not a JSON object within the limits (the file is then broken, and never written over). A
// known key with a value of the wrong kind is not taken (the rest of the info is), and the
// reason is put in `refused`.
std::optional<WorldInfo> parse_info(std::string_view text, std::string& error,
                                    std::string& refused);

// Whether the player's rectangle of `width` × `height` at `place` lies wholly inside the grid
// (cells of `tile_size` pixels) and overlaps no solid cell: a place the player can be put back
// at.
bool place_fits(const PlayerPlace& place, const TileGrid& grid, int tile_size, int width,
                int height, const SolidTiles& solid);
