#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Marks the lifetime of one renderer: textures made for it are valid while it is alive.
struct RendererLife {
    SDL_Renderer* renderer = nullptr;
};

// A decoded picture held as a 32-bit ARGB surface in memory. A canvas turns it into a texture
// for its own renderer the first time it draws it and keeps that texture with the image, so
// images can be decoded and scaled before any window or renderer exists.
class Image {
  public:
    Image() = default;
    explicit Image(SurfacePtr surface);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    bool empty() const { return surface_ == nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    SDL_Surface* surface() const { return surface_.get(); }
    // A number no other image made in this run has.
    std::uint64_t serial() const { return serial_; }

    // A copy scaled to w × h by nearest neighbour: destination pixel (x, y) takes source pixel
    // (x * source width / w, y * source height / h).
    Image scaled(int w, int h) const;
    // The pixel at (x, y) as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const { return pixel_of(surface_.get(), x, y); }
    static std::uint32_t pixel_of(const SDL_Surface* s, int x, int y);

    // The texture for the renderer `life` belongs to, made on first use.
    SDL_Texture* texture_for(const std::shared_ptr<RendererLife>& life) const;

  private:
    void release_texture() const;

    SurfacePtr surface_;
    std::uint64_t serial_ = 0;
    mutable SDL_Texture* texture_ = nullptr;
    mutable const RendererLife* texture_owner_ = nullptr;
    mutable std::weak_ptr<RendererLife> texture_life_;
};

// An empty 32-bit ARGB surface of the given size, fully transparent.
SurfacePtr make_argb_surface(int w, int h);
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
