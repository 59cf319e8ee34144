// SPDX-License-Identifier: GPL-3.0-or-later
// The logic tests' back end: plain pictures made in memory, null fonts and a recording canvas,
// so that they build and run with no drawing library at all.
#include <stdexcept>

#include "null/null_font.h"
#include "null/plain_image.h"
#include "support.h"

namespace qt_test {

namespace {
GameImages plain_images() {
    std::string error;
    // The loader's own list of files, each made a plain picture: no file is read.
    auto images = load_game_images("assets/images", plain_image, error);
    if (!images) throw std::runtime_error("test assets: " + error);
    return std::move(*images);
}

struct NullAssets {
    Font font{32};
    Font small_font{20};
    Assets assets{plain_images(), font, small_font};
};
}  // namespace

const Assets& assets() {
    // Kept for the whole run, as the real pictures are in the drawing tests.
    static const std::unique_ptr<NullAssets> a = std::make_unique<NullAssets>();
    return a->assets;
}

std::unique_ptr<Canvas> make_canvas() {
    return std::make_unique<RecordingCanvas>(Size{800, 600}, null_text_width);
}

}  // namespace qt_test
