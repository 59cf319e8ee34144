// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a drawing backend keeps with an image: the image as that backend draws it (a texture for
// one renderer, say). It goes with the image, and `owner` tells the backend whether it is its own.
struct ImageTexture {
    const void* owner = nullptr;
    virtual ~ImageTexture() = default;
};

// A decoded picture: width × height pixels as 0xAARRGGBB, row by row. A canvas turns it into
// whatever it draws with the first time it draws it and keeps that with the image, so images can
// be decoded and scaled before any window or renderer exists.
class Image {
  public:
    Image() = default;
    // A fully transparent picture of the given size.
    Image(int w, int h);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() = default;

    bool empty() const { return pixels_.empty(); }
    int width() const { return w_; }
    int height() const { return h_; }
    // A number no other image made in this run has.
    std::uint64_t serial() const { return serial_; }

    std::uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void set_pixel(int x, int y, std::uint32_t argb) { pixels_[index(x, y)] = argb; }
    // Every pixel, row by row with no gaps between rows.
    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t* data() { return pixels_.data(); }

    // A copy scaled to w × h by nearest neighbour: destination pixel (x, y) takes source pixel
    // (x * source width / w, y * source height / h).
    Image scaled(int w, int h) const;

    // The backend's own form of this image, kept for as long as the image lives.
    ImageTexture* texture() const { return texture_.get(); }
    void set_texture(std::unique_ptr<ImageTexture> t) const { texture_ = std::move(t); }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
               static_cast<std::size_t>(x);
    }

    int w_ = 0;
    int h_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t serial_ = 0;
    mutable std::unique_ptr<ImageTexture> texture_;
};

// A magenta and black checkerboard of the given size, drawn for any name no catalogue holds.
Image make_placeholder(int w, int h);

// Images by name, in the order they were added.
class NamedImages {
  public:
    void add(std::string name, Image image) {
        entries_.emplace_back(std::move(name), std::move(image));
    }
    const Image* find(std::string_view name) const;
    // Every image scaled to w × h.
    NamedImages scaled(int w, int h) const;
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<std::pair<std::string, Image>> entries_;
};
