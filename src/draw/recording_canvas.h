// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas.h"

// One call a canvas received, with everything it was given. `rect` is where the call draws: the
// whole canvas for a fill, the rectangle for a rectangle, layer or outline, the image's own size
// at its top-left for an image, and for text its top-left with the width the canvas measured for
// it (height 0). Images and fonts are kept by address: a test compares them with the ones it
// handed to the game.
struct DrawCall {
    enum class Kind : std::uint8_t { fill, fill_rect, fill_layer, outline, image, text };
    Kind kind = Kind::fill;
    Rect rect;
    Color colour;
    std::uint8_t opacity = 255;  // of a layer; every other call is opaque
    int thickness = 0;           // of an outline
    const Image* image = nullptr;
    bool mirrored = false;  // of an image
    const Font* font = nullptr;
    std::string words;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// The call as one line of text, for test messages ("text (50,520 w 120) 0,0,0 \"words\"").
std::string describe(const DrawCall& call);

// A canvas that draws nothing and keeps every call it receives, in order, so that a test can ask
// what was drawn where without any drawing library. Text is measured by the function it is given
// (the null fonts' fixed advance, or a real backend's measure when a test compares the two).
class RecordingCanvas final : public Canvas {
  public:
    using TextMeasure = std::function<int(const Font& font, std::string_view words)>;
    RecordingCanvas(Size size, TextMeasure measure);

    Size size() const override { return size_; }
    void fill(Color c) override;
    void fill_rect(const Rect& r, Color c) override;
    void fill_layer(const Rect& r, Color c, std::uint8_t opacity) override;
    void outline(const Rect& r, Color c, int thickness) override;
    void image(const Image& img, int x, int y, bool mirrored = false) override;
    void text(const Font& font, std::string_view words, Color c, int x, int y) override;
    int text_width(const Font& font, std::string_view words) const override;

    // Every call since the canvas was made or last cleared.
    const std::vector<DrawCall>& calls() const { return calls_; }
    // Forgets the calls kept so far (a test clears it before the frame it looks at).
    void clear() { calls_.clear(); }
    // The kept calls that draw text, and those that draw `img`, in order.
    std::vector<DrawCall> texts() const;
    std::vector<DrawCall> images_of(const Image& img) const;

  private:
    Size size_;
    TextMeasure measure_;
    std::vector<DrawCall> calls_;
};

// Makes the same calls on `target`, in order: what a recording canvas kept, drawn for real.
void replay(const std::vector<DrawCall>& calls, Canvas& target);
