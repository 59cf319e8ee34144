#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/rect.h"
#include "gfx/font.h"
#include "gfx/image.h"

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct Size {
    int w = 0;
    int h = 0;
};

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// Everything the game draws goes through a Canvas: over a window's renderer when playing, or
// over an offscreen surface with SDL's software renderer in tests and benchmarks, whose pixels
// can be read back. Clipping to the target is SDL's.
class Canvas {
public:
    // Draws through a renderer the caller owns (the window's).
    explicit Canvas(SDL_Renderer* renderer);
    // An offscreen w × h target of its own, drawn by the software renderer.
    static std::unique_ptr<Canvas> offscreen(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Size size() const { return size_; }

    void fill(Color c);
    void fill_rect(const Rect& r, Color c);
    // A layer of r's size filled with c, laid over what is drawn with one opacity (0 to 255).
    void fill_layer(const Rect& r, Color c, std::uint8_t opacity);
    // An outline `thickness` pixels wide, lying inside r.
    void outline(const Rect& r, Color c, int thickness);
    // The image with its top-left at (x, y), mirrored left to right when asked.
    void image(const Image& img, int x, int y, bool mirrored = false);
    // Antialiased text on a transparent background with its top-left at (x, y). Rendered text
    // is cached, so drawing the same words again costs one copy.
    void text(const Font& font, std::string_view words, Color c, int x, int y);
    void present();

    // For offscreen canvases: the pixel at (x, y) as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    SDL_Surface* surface() const { return target_.get(); }

private:
    struct CachedText {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        int w = 0, h = 0;
    };
    struct TextKey {
        std::uint64_t font;
        std::uint32_t colour;
        std::string words;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey& k) const;
    };

    Canvas(SurfacePtr target, SDL_Renderer* owned);

    SurfacePtr target_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> owned_renderer_;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<RendererLife> life_;
    Size size_;
    std::unordered_map<TextKey, CachedText, TextKeyHash> text_cache_;
    std::size_t text_cache_pixels_ = 0;  // width × height summed over text_cache_
};
