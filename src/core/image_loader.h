// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "draw/image.h"

// Every picture the game shows, read from the image folder at start-up.
struct GameImages {
    Image icon_image;           // the window icon, at its own size
    NamedImages tile_images;    // tile name -> picture as loaded (the map scales them)
    NamedImages player_images;  // player state -> picture as loaded (the player scales them)
    NamedImages item_images;    // item name -> picture scaled to 64 × 64
};

// Reads one picture file; none, with the reason (not the path) in `error`.
using ImageReader =
    std::function<std::optional<Image>(const std::filesystem::path& path, std::string& error)>;

// Reads every picture from `root` (the working directory's "assets/images") with `read`. On the
// first file that is missing or cannot be decoded, returns none with `error` naming it and the
// reason.
std::optional<GameImages> load_game_images(const std::filesystem::path& root,
                                           const ImageReader& read, std::string& error);
