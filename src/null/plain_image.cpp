// SPDX-License-Identifier: GPL-3.0-or-later
#include "null/plain_image.h"

#include <cstdint>

std::optional<Image> plain_image(const std::filesystem::path& path, std::string&) {
    // FNV-1a over the path's text: a fixed colour per file, whatever the run.
    std::uint32_t h = 2166136261u;
    for (const char c : path.generic_string()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    Image img(16, 16);
    const std::uint32_t argb = 0xFF000000u | (h & 0x00FFFFFFu);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.set_pixel(x, y, argb);
    return img;
}
