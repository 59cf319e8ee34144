// SPDX-License-Identifier: GPL-3.0-or-later
// A window's canvas hands a frame to the renderer only when it differs from the one the window
// shows, or when the window asked for a redraw.
#include <gtest/gtest.h>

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
