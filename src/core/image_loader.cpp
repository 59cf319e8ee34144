// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/image_loader.h"

#include <string>
#include <string_view>

#include "core/item_settings.h"
#include "core/tile_catalogue.h"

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
    return images;
}
