#include "gfx/image.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<std::uint64_t> next_serial{1};
}

Image::Image(SurfacePtr surface) : surface_(std::move(surface)), serial_(next_serial++) {}

Image::Image(Image&& other) noexcept
    : surface_(std::move(other.surface_)),
      serial_(std::exchange(other.serial_, 0)),
      texture_(std::exchange(other.texture_, nullptr)),
      texture_owner_(std::exchange(other.texture_owner_, nullptr)),
      texture_life_(std::move(other.texture_life_)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        release_texture();
        surface_ = std::move(other.surface_);
        serial_ = std::exchange(other.serial_, 0);
        texture_ = std::exchange(other.texture_, nullptr);
        texture_owner_ = std::exchange(other.texture_owner_, nullptr);
        texture_life_ = std::move(other.texture_life_);
    }
    return *this;
}

Image::~Image() {
    release_texture();
}

void Image::release_texture() const {
    // A renderer that is gone has destroyed its textures already.
    if (texture_ && !texture_life_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    texture_owner_ = nullptr;
    texture_life_.reset();
}

SDL_Texture* Image::texture_for(const std::shared_ptr<RendererLife>& life) const {
    if (!surface_) return nullptr;
    if (texture_ && texture_owner_ == life.get() && !texture_life_.expired()) return texture_;
    release_texture();
    texture_ = SDL_CreateTextureFromSurface(life->renderer, surface_.get());
    if (texture_) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        texture_owner_ = life.get();
        texture_life_ = life;
    }
    return texture_;
}

SurfacePtr make_argb_surface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s)
        std::memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(h));
    return s;
}

std::uint32_t Image::pixel_of(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

Image Image::scaled(int w, int h) const {
    if (!surface_ || w <= 0 || h <= 0) return Image();
    SurfacePtr out = make_argb_surface(w, h);
    if (!out) return Image();
    const int sw = surface_->w, sh = surface_->h;
    for (int y = 0; y < h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(surface_->pixels) +
                          static_cast<long>(y) * sh / h * surface_->pitch;
        auto* dst = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x)
            std::memcpy(dst + x * 4, src + static_cast<long>(x) * sw / w * 4, 4);
    }
    return Image(std::move(out));
}

Image make_placeholder(int w, int h) {
    SurfacePtr s = make_argb_surface(w, h);
    if (!s) return Image();
    const int cell = w >= 8 ? w / 4 : 1;
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = ((x / cell + y / cell) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    }
    return Image(std::move(s));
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
