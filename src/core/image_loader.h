// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_ops.h"
#include "draw/image.h"

// Every picture the game shows, read from the image folder at start-up.
struct GameImages {
    Image icon_image;           // the window icon, at its own size
    NamedImages tile_images;    // tile name -> picture as loaded (the map scales them)
    NamedImages player_images;  // player state -> picture as loaded (the player scales them)
    NamedImages item_images;    // item name -> picture scaled to 64 × 64
    // The marks over the world, from "marks/NAME.png" as loaded: "crack_1" to "crack_4", a
    // tile's cracks a quarter of its mining time each, and "muted", shown while muted.
    NamedImages mark_images;
    Image pad_cursor_image;  // the gamepad's cursor, its centre the point it aims at
};

// How many stages of cracks a tile being mined shows.
inline constexpr int crack_stages = 4;
// The names of the marks' pictures, in the order they are loaded.
std::vector<std::string> mark_names();

// Reads one picture file; none, with the reason (not the path) in `error`.
using ImageReader =
    std::function<std::optional<Image>(const std::filesystem::path& path, std::string& error)>;

// Decodes one picture file's bytes, already checked by png_problem; none, with the reason in
// `error`.
using ImageDecoder =
    std::function<std::optional<Image>(const std::string& bytes, std::string& error)>;

// The bounds a picture file is held to before any library sees it. The game's own pictures are
// PNG files of at most 32 × 32 pixels and a kilobyte each: these are far above them, and keep a
// picture's bytes and its decoded pixels (4 bytes each) within a few tens of megabytes.
inline constexpr std::size_t max_picture_bytes = std::size_t{8} << 20;
inline constexpr std::uint32_t max_picture_side = 4096;
inline constexpr std::uint64_t max_picture_pixels = std::uint64_t{4096} * 1024;

// Why `bytes` are not a whole PNG file of a size the game takes, or empty when they are: its
// signature, its chunks (each within the file, IHDR first, nothing after IEND) and the
// dimensions its header claims (each side at most max_picture_side, the whole at most
// max_picture_pixels). The pixels themselves are the decoder's to check.
std::string png_problem(std::string_view bytes);

// A reader that takes a picture file only when it is a regular file (after links) of at most
// max_picture_bytes, read through `files` (opened without blocking), whose bytes pass
// png_problem; then `decode` makes the picture from the bytes in memory. `files` must outlive
// the reader.
ImageReader checked_picture_reader(FileOps& files, ImageDecoder decode);

// Reads every picture from `root` (the working directory's "assets/images") with `read`. On the
// first file that is missing or cannot be decoded, returns none with `error` naming it and the
// reason.
std::optional<GameImages> load_game_images(const std::filesystem::path& root,
                                           const ImageReader& read, std::string& error);
