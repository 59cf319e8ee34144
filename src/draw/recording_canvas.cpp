// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/recording_canvas.h"

#include <utility>

namespace {
const char* kind_name(DrawCall::Kind k) {
    switch (k) {
        case DrawCall::Kind::fill:
            return "fill";
        case DrawCall::Kind::fill_rect:
            return "fill_rect";
        case DrawCall::Kind::fill_layer:
            return "fill_layer";
        case DrawCall::Kind::outline:
            return "outline";
        case DrawCall::Kind::image:
            return "image";
        case DrawCall::Kind::text:
            return "text";
    }
    return "?";
}
}  // namespace

std::string describe(const DrawCall& call) {
    std::string out = kind_name(call.kind);
    out += " (" + std::to_string(call.rect.x) + "," + std::to_string(call.rect.y) + " " +
           std::to_string(call.rect.w) + "x" + std::to_string(call.rect.h) + ") ";
    out += std::to_string(call.colour.r) + "," + std::to_string(call.colour.g) + "," +
           std::to_string(call.colour.b);
    if (call.kind == DrawCall::Kind::fill_layer) out += " opacity " + std::to_string(call.opacity);
    if (call.kind == DrawCall::Kind::outline) out += " thickness " + std::to_string(call.thickness);
    if (call.kind == DrawCall::Kind::image) {
        out += " image #" + std::to_string(call.image ? call.image->serial() : 0);
        if (call.mirrored) out += " mirrored";
    }
    if (call.kind == DrawCall::Kind::text) out += " \"" + call.words + "\"";
    return out;
}

RecordingCanvas::RecordingCanvas(Size size, TextMeasure measure)
    : size_(size), measure_(std::move(measure)) {}

void RecordingCanvas::fill(Color c) {
    DrawCall call;
    call.kind = DrawCall::Kind::fill;
    call.rect = {0, 0, size_.w, size_.h};
    call.colour = c;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::fill_rect(const Rect& r, Color c) {
    DrawCall call;
    call.kind = DrawCall::Kind::fill_rect;
    call.rect = r;
    call.colour = c;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::fill_layer(const Rect& r, Color c, std::uint8_t opacity) {
    DrawCall call;
    call.kind = DrawCall::Kind::fill_layer;
    call.rect = r;
    call.colour = c;
    call.opacity = opacity;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::outline(const Rect& r, Color c, int thickness) {
    DrawCall call;
    call.kind = DrawCall::Kind::outline;
    call.rect = r;
    call.colour = c;
    call.thickness = thickness;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::image(const Image& img, int x, int y, bool mirrored) {
    DrawCall call;
    call.kind = DrawCall::Kind::image;
    call.rect = {x, y, img.width(), img.height()};
    call.image = &img;
    call.mirrored = mirrored;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::text(const Font& font, std::string_view words, Color c, int x, int y) {
    DrawCall call;
    call.kind = DrawCall::Kind::text;
    call.rect = {x, y, text_width(font, words), 0};
    call.colour = c;
    call.font = &font;
    call.words = std::string(words);
    calls_.push_back(std::move(call));
}

int RecordingCanvas::text_width(const Font& font, std::string_view words) const {
    return measure_(font, words);
}

std::vector<DrawCall> RecordingCanvas::texts() const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls_)
        if (c.kind == DrawCall::Kind::text) out.push_back(c);
    return out;
}

std::vector<DrawCall> RecordingCanvas::images_of(const Image& img) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls_)
        if (c.kind == DrawCall::Kind::image && c.image == &img) out.push_back(c);
    return out;
}

void replay(const std::vector<DrawCall>& calls, Canvas& target) {
    for (const DrawCall& c : calls) {
        switch (c.kind) {
            case DrawCall::Kind::fill:
                target.fill(c.colour);
                break;
            case DrawCall::Kind::fill_rect:
                target.fill_rect(c.rect, c.colour);
                break;
            case DrawCall::Kind::fill_layer:
                target.fill_layer(c.rect, c.colour, c.opacity);
                break;
            case DrawCall::Kind::outline:
                target.outline(c.rect, c.colour, c.thickness);
                break;
            case DrawCall::Kind::image:
                target.image(*c.image, c.rect.x, c.rect.y, c.mirrored);
                break;
            case DrawCall::Kind::text:
                target.text(*c.font, c.words, c.colour, c.rect.x, c.rect.y);
                break;
        }
    }
}
