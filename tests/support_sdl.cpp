// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing tests' back end: the pictures of assets/images decoded by SDL_image, the fonts
// through SDL_ttf, and SDL's offscreen canvas, whose pixels are read back.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "files/posix_files.h"
#include "gfx/font_finder.h"
#include "sdl_support.h"

namespace qt_test {

namespace {
struct RealAssets {
    TtfLibrary ttf;
    Font font;
    Font small_font;
    std::optional<Assets> assets;
};

std::unique_ptr<RealAssets> load_assets() {
    auto a = std::make_unique<RealAssets>();
    std::string error;
    PosixFiles files;
    auto images =
        load_game_images("assets/images", checked_picture_reader(files, decode_png), error);
    if (!images) throw std::runtime_error("test assets: " + error);
    const auto face = find_font_file("Arial");
    if (!face) throw std::runtime_error("test assets: no font face");
    a->font = Font(*face, 32);
    a->small_font = Font(*face, 20);
    a->assets.emplace(Assets{std::move(*images), a->font, a->small_font});
    return a;
}
}  // namespace

const Assets& assets() {
    // Kept for the whole run: textures and fonts outlive every test.
    static const std::unique_ptr<RealAssets> a = load_assets();
    return *a->assets;
}

std::unique_ptr<Canvas> make_canvas() {
    return offscreen();
}

std::unique_ptr<SdlCanvas> offscreen() {
    return SdlCanvas::offscreen(800, 600);
}

const SdlCanvas& sdl_canvas(const Canvas& c) {
    const auto* s = dynamic_cast<const SdlCanvas*>(&c);
    if (!s) throw std::logic_error("the canvas is not SDL's: its pixels cannot be read");
    return *s;
}

Rgb pixel(const Canvas& c, int x, int y) {
    return rgb(sdl_canvas(c).pixel(x, y));
}

std::vector<Rgb> all_pixels(const Canvas& c) {
    const Size size = c.size();
    std::vector<Rgb> out;
    out.reserve(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h));
    for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x) out.push_back(pixel(c, x, y));
    return out;
}

int count_pixels(const Canvas& canvas, const Rect& area,
                 const std::function<bool(const Rgb&)>& test) {
    const SdlCanvas& c = sdl_canvas(canvas);
    int n = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x)
            if (test(rgb(c.pixel(x, y)))) ++n;
    return n;
}

int image_mismatches(const Canvas& canvas, const Image& img, int x, int y, const Rect& part,
                     int* compared) {
    const SdlCanvas& c = sdl_canvas(canvas);
    int bad = 0, seen = 0;
    for (int iy = std::max(0, part.y); iy < std::min(img.height(), part.bottom()); ++iy)
        for (int ix = std::max(0, part.x); ix < std::min(img.width(), part.right()); ++ix) {
            const std::uint32_t p = img.pixel(ix, iy);
            if ((p >> 24) != 0xFF) continue;
            ++seen;
            if (rgb(c.pixel(x + ix, y + iy)) != rgb(p)) ++bad;
        }
    if (compared) *compared = seen;
    return bad;
}

}  // namespace qt_test
