// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/image_loader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/item_settings.h"
#include "core/tile_catalogue.h"

namespace {
std::uint32_t big_endian_32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool is_chunk_type(std::string_view type) {
    for (const char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}
}  // namespace

std::string png_problem(std::string_view bytes) {
    static constexpr char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.empty()) return "the file is empty";
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0)
        return "not a PNG picture";
    // Every chunk is its length, its type, its data and a checksum; the walk ends at IEND, and
    // each step moves on by at least 12 bytes.
    std::size_t at = 8;
    for (bool first = true;; first = false) {
        if (bytes.size() - at < 12) return "cut short: the file ends before the picture does";
        const std::uint32_t length = big_endian_32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (!is_chunk_type(type)) return "not a PNG picture: a chunk of no known shape";
        if (length > bytes.size() - at - 12)
            return "cut short: its " + std::string(type) + " chunk runs past the end of the file";
        if (first) {
            if (type != "IHDR" || length != 13)
                return "not a PNG picture: it does not begin with its header";
            const std::uint32_t w = big_endian_32(bytes, at + 8), h = big_endian_32(bytes, at + 12);
            const std::string size = std::to_string(w) + " x " + std::to_string(h) + " pixels";
            if (w == 0 || h == 0) return "a picture of " + size;
            if (w > max_picture_side || h > max_picture_side)
                return "a picture of " + size + ", more than " + std::to_string(max_picture_side) +
                       " on a side";
            if (std::uint64_t{w} * h > max_picture_pixels)
                return "a picture of " + size + ", more than " +
                       std::to_string(max_picture_pixels) + " in all";
        }
        at += 12 + std::size_t{length};
        if (type == "IEND") {
            if (at != bytes.size())
                return std::to_string(bytes.size() - at) + " bytes after the end of the picture";
            return {};
        }
    }
}

ImageReader checked_picture_reader(FileOps& files, ImageDecoder decode) {
    return [&files, decode = std::move(decode)](const std::filesystem::path& path,
                                                std::string& error) -> std::optional<Image> {
        const auto bytes = files.read_file(path, max_picture_bytes, error);
        if (!bytes) return std::nullopt;
        if (std::string why = png_problem(*bytes); !why.empty()) {
            error = std::move(why);
            return std::nullopt;
        }
        return decode(*bytes, error);
    };
}

std::optional<GameImages> load_game_images(const std::filesystem::path& root,
                                           const ImageReader& read_file, std::string& error) {
    GameImages images;
    // A failure names the whole path looked at, so a player who started the game from
    // another folder sees where it looked.
    auto read = [&](const std::string& rel) -> std::optional<Image> {
        auto img = read_file(root / rel, error);
        if (!img) {
            std::error_code ec;
            auto full = std::filesystem::absolute(root / rel, ec);
            if (ec) full = root / rel;
            error = full.lexically_normal().string() + ": " + error;
        }
        return img;
    };
    auto icon = read("icon.png");
    if (!icon) return std::nullopt;
    images.icon_image = std::move(*icon);
    for (TileId id = 1; id < tile::catalogue_size; ++id) {
        const std::string name(tile_names[id]);
        auto img = read("tiles/" + name + ".png");
        if (!img) return std::nullopt;
        images.tile_images.add(name, std::move(*img));
    }
    auto idle = read("player/idle.png");
    if (!idle) return std::nullopt;
    images.player_images.add("idle", std::move(*idle));
    auto pad_cursor = read("pad_cursor.png");
    if (!pad_cursor) return std::nullopt;
    images.pad_cursor_image = std::move(*pad_cursor);
    // The block items show the tile pictures again, loaded as pictures of their own.
    for (TileId id = 1; id < tile::catalogue_size; ++id) {
        const std::string name(tile_names[id]);
        auto img = read("tiles/" + name + ".png");
        if (!img) return std::nullopt;
        images.item_images.add(name, img->scaled(64, 64));
    }
    for (std::string_view tool : tool_names) {
        const std::string name(tool);
        auto img = read("items/tools/" + name + ".png");
        if (!img) return std::nullopt;
        images.item_images.add(name, img->scaled(64, 64));
    }
    for (const std::string& name : mark_names()) {
        auto img = read("marks/" + name + ".png");
        if (!img) return std::nullopt;
        images.mark_images.add(name, std::move(*img));
    }
    return images;
}

std::vector<std::string> mark_names() {
    std::vector<std::string> names;
    for (int stage = 1; stage <= crack_stages; ++stage)
        names.push_back("crack_" + std::to_string(stage));
    names.push_back("muted");
    return names;
}
