// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// What the game's rules and shell want heard. A frame collects its cues (Game::sounds); the
// program hands them to the sound layer, which plays each in that frame, and a test reads them.
// Which stroke each tile gives is in its row of core/content.h; the sound layer needs only this
// list, so it sits below the rules.
enum class Sound {
    mine_tick_soft,  // a stroke on grass, dirt, leaf or a flower
    mine_tick_hard,  // a stroke on stone or a metal ore
    mine_tick_wood,  // a stroke on wood: hollow
    tile_break,      // the mined tile broke
    pickup,          // its drop was taken into the bar
    place,           // a block was placed
    jump,            // the player left the ground
    land,            // the player came down after a fall of at least land_min_fall pixels
    craft,           // a craft was made
    menu_choice,     // a choice on the start screen ("make world", a world entered), a volume set
    mine_tick_gem,   // a stroke on ruby: a glassy chime
    count            // not a cue: how many there are
};

// Each cue's file in assets/sounds is its name with ".wav".
inline constexpr auto sound_names = std::to_array<std::string_view>(
    {"mine_tick_soft", "mine_tick_hard", "mine_tick_wood", "tile_break", "pickup", "place", "jump",
     "land", "craft", "menu_choice", "mine_tick_gem"});

// The arrays indexed by cue (the names, the sound layer's files and chunks) have one entry per
// cue: a cue without its name, or a name without its cue, does not compile.
inline constexpr std::size_t sound_count = static_cast<std::size_t>(Sound::count);
static_assert(sound_names.size() == sound_count, "every cue has its name");

constexpr std::string_view sound_name(Sound s) {
    return sound_names[static_cast<std::size_t>(s)];
}
