// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/image.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> next_serial{1};
}

Image::Image(int w, int h)
    : w_(w > 0 && h > 0 ? w : 0),
      h_(w > 0 && h > 0 ? h : 0),
      pixels_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0u),
      serial_(next_serial++) {}

Image::Image(Image&& other) noexcept
    : w_(std::exchange(other.w_, 0)),
      h_(std::exchange(other.h_, 0)),
      pixels_(std::move(other.pixels_)),
      serial_(std::exchange(other.serial_, 0)),
      texture_(std::move(other.texture_)) {
    other.pixels_.clear();
}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        w_ = std::exchange(other.w_, 0);
        h_ = std::exchange(other.h_, 0);
        pixels_ = std::move(other.pixels_);
        other.pixels_.clear();
        serial_ = std::exchange(other.serial_, 0);
        texture_ = std::move(other.texture_);
    }
    return *this;
}

Image Image::scaled(int w, int h) const {
    if (empty() || w <= 0 || h <= 0) return Image();
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src =
            pixels_.data() + index(0, static_cast<int>(static_cast<long>(y) * h_ / h));
        std::uint32_t* dst = out.pixels_.data() + out.index(0, y);
        for (int x = 0; x < w; ++x) dst[x] = src[static_cast<long>(x) * w_ / w];
    }
    return out;
}

Image make_placeholder(int w, int h) {
    Image img(w, h);
    const int cell = w >= 8 ? w / 4 : 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.set_pixel(x, y, ((x / cell + y / cell) % 2) ? 0xFF000000u : 0xFFFF00FFu);
    return img;
}

const Image* NamedImages::find(std::string_view name) const {
    for (const auto& [n, img] : entries_)
        if (n == name) return &img;
    return nullptr;
}

NamedImages NamedImages::scaled(int w, int h) const {
    NamedImages out;
    for (const auto& [n, img] : entries_) out.add(n, img.scaled(w, h));
    return out;
}
