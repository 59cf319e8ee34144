// SPDX-License-Identifier: GPL-3.0-or-later
// A window's canvas hands a frame to the renderer only when it differs from the one the window
// shows, or when the window asked for a redraw; a canvas drawn on the CPU blends translucent
// pixels as GL rounds them, and mirrors and cuts pictures as the renderers do.
#include <gtest/gtest.h>

#include <cmath>

#include "sdl_support.h"

using namespace qt_test;

namespace {
// A canvas that works as a window's does, over a software renderer whose pixels can be read.
struct WindowLike {
    SurfacePtr target = make_argb_surface(64, 64);
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer{
        SDL_CreateSoftwareRenderer(target.get())};
    SdlCanvas canvas{renderer.get(), {64, 64}};
    Rgb at(int x, int y) const { return rgb(surface_pixel(target.get(), x, y)); }
    // Draws into the target behind the canvas's back, as a lost window would show.
    void scribble() { SDL_FillRect(target.get(), nullptr, 0xFF000000u); }
};

void draw(SdlCanvas& c, Color background, const Image& img, int x) {
    c.fill(background);
    c.image(img, x, 8);
    c.text(assets().font, "12", {255, 255, 255}, 0, 30);
}
}  // namespace

TEST(Canvas, AnUnchangedFrameIsNotDrawnAgain) {
    WindowLike w;
    const Image& img = *assets().images.item_images.find("stone");
    draw(w.canvas, {90, 150, 250}, img, 0);
    EXPECT_EQ(w.at(63, 0), (Rgb{0, 0, 0})) << "nothing is drawn before the present";
    w.scribble();
    w.canvas.present();
    EXPECT_EQ(w.at(0, 0), (Rgb{90, 150, 250}));
    EXPECT_EQ(w.canvas.unchanged_frames(), 0u);

    w.scribble();
    draw(w.canvas, {90, 150, 250}, img, 0);
    w.canvas.present();
    EXPECT_EQ(w.canvas.unchanged_frames(), 1u);
    EXPECT_EQ(w.at(0, 0), (Rgb{0, 0, 0})) << "the same frame is left as the window shows it";

    // Any difference draws the whole frame.
    for (auto change : {0, 1, 2}) {
        w.scribble();
        draw(w.canvas, change == 0 ? Color{90, 150, 251} : Color{90, 150, 250}, img,
             change == 1 ? 1 : 0);
        if (change == 2) w.canvas.invalidate();
        w.canvas.present();
        EXPECT_NE(w.at(0, 0), (Rgb{0, 0, 0})) << "change " << change;
        EXPECT_EQ(w.canvas.unchanged_frames(), 1u);
    }
}

TEST(Canvas, APictureMadeAnewIsNotTakenForTheOld) {
    WindowLike w;
    auto first = std::make_unique<Image>(make_placeholder(16, 16));
    const Image* address = first.get();
    w.canvas.fill({0, 0, 0});
    w.canvas.image(*first, 0, 0);
    w.canvas.present();
    // A different picture at the same address.
    first->~Image();
    new (first.get()) Image(assets().images.item_images.find("dirt")->scaled(16, 16));
    ASSERT_EQ(first.get(), address);
    w.canvas.fill({0, 0, 0});
    w.canvas.image(*first, 0, 0);
    w.canvas.present();
    EXPECT_EQ(w.canvas.unchanged_frames(), 0u);
    EXPECT_EQ(w.at(0, 0), rgb(first->pixel(0, 0)));
}

TEST(Canvas, OnTheCpuTranslucentPixelsBlendAsGlRoundsThem) {
    // Each channel is over × alpha + under × (255 - alpha), both products rounded to the nearest
    // (SDL's software blitter gives 208,167,115 for the first case, 3 below).
    struct Case {
        Color under, over;
        int alpha;
        Rgb want;
    };
    const auto exact = [](int o, int u, int a) {
        return static_cast<int>(std::lround(o * a / 255.0) + std::lround(u * (255 - a) / 255.0));
    };
    const Case cases[] = {
        {{206, 160, 102}, {255, 255, 255}, 24, {211, 169, 116}},
        {{90, 150, 250}, {150, 100, 40}, 200, {137, 110, 85}},
        {{0, 0, 0}, {255, 255, 255}, 1, {1, 1, 1}},
        {{255, 255, 255}, {0, 0, 0}, 254, {1, 1, 1}},
        {{10, 200, 33}, {250, 3, 128}, 128, {130, 102, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        const Rgb& want = c.want;
        // (The table's figures are the rule's.)
        ASSERT_EQ(want,
                  (Rgb{exact(c.over.r, c.under.r, c.alpha), exact(c.over.g, c.under.g, c.alpha),
                       exact(c.over.b, c.under.b, c.alpha)}));
        // A picture's pixel, and a layer.
        Image img(2, 1);
        img.set_pixel(0, 0,
                      static_cast<std::uint32_t>(c.alpha) << 24 | std::uint32_t{c.over.r} << 16 |
                          std::uint32_t{c.over.g} << 8 | c.over.b);
        auto canvas = offscreen();
        canvas->fill(c.under);
        canvas->image(img, 10, 10);
        canvas->fill_layer({20, 20, 5, 5}, c.over, static_cast<std::uint8_t>(c.alpha));
        canvas->present();
        EXPECT_EQ(pixel(*canvas, 10, 10), want) << "the picture";
        EXPECT_EQ(pixel(*canvas, 11, 10), rgb(c.under)) << "its transparent pixel";
        EXPECT_EQ(pixel(*canvas, 22, 22), want) << "the layer";
        EXPECT_EQ(pixel(*canvas, 25, 22), rgb(c.under)) << "past the layer";
    }
}

TEST(Canvas, OnTheCpuPicturesAreMirroredAndCutAtTheCanvasEdges) {
    Image img(3, 2);
    const std::uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    for (int y = 0; y < 2; ++y) {
        img.set_pixel(0, y, red);
        img.set_pixel(1, y, green);
        img.set_pixel(2, y, blue);
    }
    auto c = offscreen();
    c->fill({0, 0, 0});
    c->image(img, 100, 100);
    c->image(img, 200, 100, true);
    c->image(img, -2, -1);          // only its last column's lower row shows
    c->image(img, 798, 599, true);  // only its (mirrored) first two columns' upper row
    c->present();
    EXPECT_EQ(pixel(*c, 100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(*c, 102, 101), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(*c, 200, 100), (Rgb{0, 0, 255})) << "mirrored";
    EXPECT_EQ(pixel(*c, 202, 101), (Rgb{255, 0, 0})) << "mirrored";
    EXPECT_EQ(pixel(*c, 0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(*c, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(*c, 798, 599), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(*c, 799, 599), (Rgb{0, 255, 0}));

    // Cut and mirrored, a transparent pixel among opaque ones still shows what is under it.
    Image holed(3, 1);
    holed.set_pixel(0, 0, red);
    holed.set_pixel(1, 0, green);
    auto d = offscreen();
    d->fill({255, 255, 255});
    d->image(holed, 798, 10, true);
    d->image(holed, -1, 20);
    d->present();
    EXPECT_EQ(pixel(*d, 798, 10), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(*d, 799, 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(*d, 0, 20), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(*d, 1, 20), (Rgb{255, 255, 255}));
}
