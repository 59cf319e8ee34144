// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "draw/canvas.h"
#include "gfx/font.h"
#include "gfx/sdl_image.h"

class ScaledFrame;
class WindowSurfaceFrame;
enum class FractionalScale : std::uint8_t;

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// Marks the lifetime of one renderer: textures made for it are valid while it is alive.
struct RendererLife {
    SDL_Renderer* renderer = nullptr;
};

// The canvas on SDL's 2D renderer: over a window's renderer when playing, or over an offscreen
// surface with SDL's software renderer in tests and benchmarks, whose pixels can be read back.
// Clipping to the target is SDL's.
//
// A window's canvas keeps a frame's drawing as a list and hands it to the renderer at present().
// When the list is the same as the one last presented, and nothing asked for a redraw, the
// window already shows that frame: nothing is drawn or presented again, so a still scene costs
// next to nothing. An offscreen canvas draws at once.
//
// A window's canvas is always of the game's frame size, whatever the window's: the frame is
// scaled into the window at present() (see ScaledFrame), and a window whose drawable is the
// frame's size is drawn straight into. A canvas on a window's surface (on_window_surface) draws
// the frame with SDL's software renderer into a frame-sized surface of its own and lays it into
// the window's surface at present() (see WindowSurfaceFrame): the same pixels, with no GL.
class SdlCanvas final : public Canvas {
  public:
    // Draws frames of `frame` pixels through a renderer the caller owns (the window's), a frame
    // at a time, scaled to the window; a fractional scale on GL as `fractional` says (see
    // ScaledFrame).
    SdlCanvas(SDL_Renderer* renderer, Size frame);
    SdlCanvas(SDL_Renderer* renderer, Size frame, FractionalScale fractional);
    // An offscreen w × h target of its own, drawn by the software renderer.
    static std::unique_ptr<SdlCanvas> offscreen(int w, int h);
    // Draws frames of `frame` pixels on the CPU and shows them in the window's own surface, a
    // frame at a time, scaled to the window. None when the window has no surface to draw in
    // (WindowSurfaceFrame::available).
    static std::unique_ptr<SdlCanvas> on_window_surface(SDL_Window* window, Size frame);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    Size size() const override { return size_; }

    void fill(Color c) override;
    void fill_rect(const Rect& r, Color c) override;
    // A layer of r's size filled with c, laid over what is drawn with one opacity (0 to 255).
    void fill_layer(const Rect& r, Color c, std::uint8_t opacity) override;
    // An outline `thickness` pixels wide, lying inside r.
    void outline(const Rect& r, Color c, int thickness) override;
    // The image with its top-left at (x, y), mirrored left to right when asked.
    void image(const Image& img, int x, int y, bool mirrored = false) override;
    // Antialiased text on a transparent background with its top-left at (x, y). Rendered text
    // is cached, so drawing the same words again costs one copy.
    void text(const Font& font, std::string_view words, Color c, int x, int y) override;
    int text_width(const Font& font, std::string_view words) const override;
    // Shows the frame drawn since the last present (see above). `pace`, when given, is called
    // once right before the window is shown, after the frame's drawing is done (and also when
    // the frame is left as it is), so that the frame clock times the showing itself.
    void present(const std::function<void()>& pace = {});
    // The window's contents were lost (exposed, restored, resized, or the renderer's textures):
    // the next present draws in full.
    void invalidate() { must_redraw_ = true; }
    // How many presents found their frame unchanged and left the window as it was.
    std::uint64_t unchanged_frames() const { return unchanged_frames_; }

    // For offscreen canvases and those on a window's surface: the frame's pixel at (x, y) as
    // 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;

  private:
    // One drawing call, as a window's canvas records it. Images are told apart by address and
    // serial number, so a picture made anew at the same address is never taken for the old one.
    struct Command {
        enum class Op : std::uint8_t { fill, fill_rect, fill_layer, outline, image, text };
        Op op = Op::fill;
        Rect rect;
        Color colour;
        std::uint8_t opacity = 0;  // of a layer
        bool mirrored = false;     // of an image
        int thickness = 0;         // of an outline
        const Image* image = nullptr;
        std::uint64_t image_serial = 0;
        const Font* font = nullptr;
        std::uint64_t font_id = 0;
        std::string words;
        bool operator==(const Command&) const = default;
    };
    struct CachedText {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        SurfacePtr pixels;  // instead of the texture, on a canvas drawn on the CPU
        int w = 0, h = 0;
        int above = 0;  // how far above the text's top the texture begins
        // The text scaled up `scaled_by` times, for frames drawn straight (prescaled.h).
        std::unique_ptr<SDL_Texture, TextureDeleter> scaled;
        int scaled_by = 0;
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

    SdlCanvas(SurfacePtr target, SDL_Renderer* owned);
    // Records the call on a window's canvas, or draws it at once on an offscreen one.
    static Command command(Command::Op op, const Rect& r, Color c);
    void submit(Command c);
    // The image's texture for this canvas's renderer, made on first use.
    SDL_Texture* texture_of(const Image& img);
    void run(const Command& c);
    void draw_fill_rect(const Rect& r, Color c);
    void draw_outline(const Rect& r, Color c, int thickness);
    void draw_image(const Image& img, int x, int y, bool mirrored);
    void draw_text(const Font& font, const std::string& words, Color c, int x, int y);
    // Frame rectangle r where it lands in the window, when the calls are drawn straight.
    SDL_FRect on_view(int x, int y, int w, int h) const;
    void fill_on_view(const Rect& r, Color c, SDL_BlendMode blend, std::uint8_t alpha);
    // The image's texture scaled up by the frame's whole scale (prescaled.h), made on first use.
    SDL_Texture* scaled_texture_of(const Image& img);

    SurfacePtr target_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> owned_renderer_;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<RendererLife> life_;
    Size size_;
    std::unordered_map<TextKey, CachedText, TextKeyHash> text_cache_;
    std::size_t text_cache_pixels_ = 0;  // width × height summed over text_cache_
    bool retained_ = false;
    std::vector<Command> frame_;  // drawn since the last present
    std::vector<Command> shown_;  // what the window shows
    bool must_redraw_ = true;
    std::uint64_t unchanged_frames_ = 0;
    std::unique_ptr<ScaledFrame> scaled_;  // a window's canvas on its renderer only
    bool straight_ = false;  // the frame's calls drawn straight at the view's scale (ScaledFrame)
    int upscale_ = 1;        // the whole scale the textures are scaled up by, then
    std::unique_ptr<WindowSurfaceFrame> surface_frame_;  // a window's canvas on its surface only
};
