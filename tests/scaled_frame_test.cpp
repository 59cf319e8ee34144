// SPDX-License-Identifier: GPL-3.0-or-later
// A window's canvas shows the 800 × 600 frame scaled into a window of any size: whole scales
// as exact squares of the frame's pixels, fractional ones sharp, centred between black bars.
#include <gtest/gtest.h>

#include "sdl_support.h"

using namespace qt_test;

namespace {
constexpr Size frame{800, 600};

// A window's canvas over a software renderer whose w × h pixels can be read.
struct Window {
    Window(int w, int h) : target(make_argb_surface(w, h)) {
        renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
        canvas = std::make_unique<SdlCanvas>(renderer.get(), frame);
    }
    Rgb at(int x, int y) const { return rgb(surface_pixel(target.get(), x, y)); }

    SurfacePtr target;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

// A frame with every kind of drawing: pictures (one mirrored), text, a layer, an outline, and
// single-pixel detail at the frame's edges.
void draw(Canvas& c) {
    const Assets& a = assets();
    c.fill({90, 150, 250});
    c.fill_rect({50, 50, 700, 500}, {190, 140, 80});
    c.image(*a.images.item_images.find("stone"), 100, 200);
    c.image(*a.images.player_images.find("idle"), 300, 250, true);
    c.text(a.font, "make world", {0, 0, 0}, 100, 60);
    c.fill_layer({0, 510, 800, 90}, {150, 100, 40}, 200);
    c.outline({400, 100, 64, 64}, {255, 255, 255}, 3);
    c.fill_rect({0, 0, 1, 1}, {255, 0, 0});
    c.fill_rect({799, 599, 1, 1}, {0, 255, 0});
}

// Only what is opaque: fills, an opaque picture, an outline, single pixels.
void draw_opaque(Canvas& c) {
    c.fill({90, 150, 250});
    c.fill_rect({50, 50, 700, 500}, {190, 140, 80});
    c.image(*assets().images.item_images.find("stone"), 100, 200);
    c.outline({400, 100, 64, 64}, {255, 255, 255}, 3);
    c.fill_rect({0, 0, 1, 1}, {255, 0, 0});
}

// The frame as the same renderer draws it at the frame's own size, straight into its target.
struct Reference {
    Reference() : w(800, 600) {
        draw(*w.canvas);
        w.canvas->present();
    }
    Window w;
};
std::unique_ptr<Reference> reference() {
    return std::make_unique<Reference>();
}
Rgb pixel(const std::unique_ptr<Reference>& r, int x, int y) {
    return r->w.at(x, y);
}
}  // namespace

TEST(ScaledFrame, AtTheFramesOwnSizeEveryPixelIsAsDrawnOffscreenWithinSdlsBlending) {
    // The offscreen canvas blends text, translucent pictures and layers as GL does; SDL's
    // software renderer blends up to 3 a channel lower. Whatever is opaque is the same pixel.
    for (const bool opaque : {true, false}) {
        SCOPED_TRACE(opaque ? "opaque" : "blended too");
        const auto want = offscreen();
        Window w(800, 600);
        for (Canvas* c : {static_cast<Canvas*>(want.get()), static_cast<Canvas*>(w.canvas.get())})
            opaque ? draw_opaque(*c) : draw(*c);
        want->present();
        w.canvas->present();
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                ASSERT_TRUE(near(w.at(x, y), qt_test::pixel(*want, x, y), opaque ? 0 : 3))
                    << x << "," << y;
    }
}

TEST(ScaledFrame, AtAWholeScaleEachFramePixelIsASquareOfScreenPixels) {
    const auto want = reference();
    Window w(2400, 1800);
    draw(*w.canvas);
    w.canvas->present();
    for (int y = 0; y < 1800; ++y)
        for (int x = 0; x < 2400; ++x)
            ASSERT_EQ(w.at(x, y), pixel(want, x / 3, y / 3)) << x << "," << y;
    // Still a still scene costs nothing.
    draw(*w.canvas);
    w.canvas->present();
    EXPECT_EQ(w.canvas->unchanged_frames(), 1u);
}

TEST(ScaledFrame, AtAFractionalScaleTheFrameIsCentredSharpAndBetweenBlackBars) {
    const auto want = reference();
    Window w(1920, 1080);  // ×1.8: 1440 × 1080 at x 240
    draw(*w.canvas);
    w.canvas->present();
    const Rgb black{0, 0, 0};
    for (int y : {0, 540, 1079}) {
        for (int x : {0, 239, 1680, 1919}) EXPECT_EQ(w.at(x, y), black) << x << "," << y;
        EXPECT_NE(w.at(240, y), black) << y;
        EXPECT_NE(w.at(1679, y), black) << y;
    }
    // Each frame pixel's own colour at the middle of the screen pixels it covers, and blends
    // only where two frame pixels meet: through the ×2 picture, at most one screen pixel per
    // edge of the frame's row (a plain linear upscale would blend nearly every pixel).
    int edges = 0, blended = 0;
    for (int y : {126, 405, 540}) {  // through the text, the stone picture, the player
        const int fy = static_cast<int>((y + 0.5) / 1.8);
        for (int fx = 1; fx < 800; ++fx) edges += pixel(want, fx, fy) != pixel(want, fx - 1, fy);
        for (int x = 240; x < 1680; ++x) {
            const double fx = (x + 0.5 - 240) / 1.8;
            const Rgb got = w.at(x, y);
            const Rgb own = pixel(want, static_cast<int>(fx), fy);
            const double inside = fx - static_cast<int>(fx);
            if (inside > 0.3 && inside < 0.7) {
                ASSERT_TRUE(near(got, own, 1)) << x << "," << y << " " << got;
            }
            blended += got != own;
        }
    }
    EXPECT_GT(edges, 20);
    EXPECT_LE(blended, edges);
    // The frame's corner pixels are in the view's corners.
    EXPECT_EQ(w.at(240, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(w.at(1679, 1079), (Rgb{0, 255, 0}));
}

TEST(ScaledFrame, AtAFractionalScaleTheFrameIsItsOwnPictureScaledUpWholeThenFilteredDown) {
    // Every pixel is that of the frame drawn at its own size, copied ×2 with nearest-neighbour
    // and filtered down: blended text and pictures, the mirrored player, the layer, the
    // one-pixel details. (SDL's software renderer: drawing its calls at ×2 instead would blend
    // text's edges a unit apart, see ScaledFrame.)
    const auto want = reference();
    SurfacePtr frame_pixels = make_argb_surface(frame.w, frame.h);
    ASSERT_TRUE(frame_pixels);
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x)
            static_cast<std::uint32_t*>(frame_pixels->pixels)[y * frame_pixels->pitch / 4 + x] =
                surface_pixel(want->w.target.get(), x, y);
    Window old(1920, 1080);
    SDL_Renderer* r = old.renderer.get();
    std::unique_ptr<SDL_Texture, TextureDeleter> picture(
        SDL_CreateTextureFromSurface(r, frame_pixels.get()));
    std::unique_ptr<SDL_Texture, TextureDeleter> doubled(SDL_CreateTexture(
        r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2 * frame.w, 2 * frame.h));
    ASSERT_TRUE(picture && doubled);
    SDL_SetTextureBlendMode(picture.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(doubled.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(doubled.get(), SDL_ScaleModeLinear);
    SDL_SetRenderTarget(r, doubled.get());
    SDL_RenderCopy(r, picture.get(), nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect view{240, 0, 1440, 1080};
    SDL_RenderCopy(r, doubled.get(), nullptr, &view);
    SDL_RenderPresent(r);

    Window w(1920, 1080);
    draw(*w.canvas);
    w.canvas->present();
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) ASSERT_EQ(w.at(x, y), old.at(x, y)) << x << "," << y;
}

TEST(ScaledFrame, AWindowThatChangesSizeIsLaidOutAnew) {
    // The same canvas over a renderer whose target is first ×3, then 800 × 600 again.
    const auto want = reference();
    Window big(2400, 1800);
    draw(*big.canvas);
    big.canvas->present();
    EXPECT_EQ(big.at(2399, 1799), pixel(want, 799, 599));
    Window small(400, 300);  // below the frame's size: the frame is scaled down
    draw(*small.canvas);
    small.canvas->present();
    EXPECT_TRUE(near(small.at(200, 100), pixel(want, 400, 200), 40));
    EXPECT_EQ(small.at(10, 10), (Rgb{90, 150, 250}));
}
