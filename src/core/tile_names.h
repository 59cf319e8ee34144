// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/tile_id.h"

// How one grid numbers its tile names. The catalogue's tiles have their fixed numbers; a name no
// catalogue holds (one read from a world file) gets the next free number the first time it is
// numbered, so it is kept and can be written back unchanged. Names are looked up in an index, so
// numbering many different names takes time in proportion to their count.
class TileNames {
  public:
    // The number of `name`, giving it the next free one when it has none; none when every
    // number a TileId can hold is taken.
    std::optional<TileId> number(std::string_view name);
    // The name of a number this numbering has given (or a catalogue number).
    std::string_view name_of(TileId id) const;
    // Whether `id` stands for a name here.
    bool has(TileId id) const;
    // How many names no catalogue holds have numbers.
    std::size_t unknown_count() const { return unknown_.size(); }

    friend bool operator==(const TileNames& a, const TileNames& b) {
        return a.unknown_ == b.unknown_;
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::vector<std::string> unknown_;  // the name of number catalogue_size + i
    std::unordered_map<std::string, TileId, Hash, std::equal_to<>> index_;
};
