// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/text_render.h"

#include <utf8proc.h>

#include <algorithm>
#include <vector>

#include "draw/utf8.h"

namespace {
// A stretch of the text drawn with one face: bytes [begin, end).
struct Run {
    TTF_Font* face;
    std::size_t begin, end;
};

// Characters that belong to the one before them (joiners, variation selectors, skin tones,
// combining marks): drawn with its face whenever the font's own face lacks them.
bool joins_previous(utf8proc_int32_t cp) {
    if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
        (cp >= 0xE0020 && cp <= 0xE007F))
        return true;
    const auto category = utf8proc_category(cp);
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

std::vector<Run> runs_of(const Font& font, std::string_view words) {
    std::vector<Run> runs;
    TTF_Font* own = font.get();
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(words.data());
    std::size_t at = 0;
    while (at < words.size()) {
        utf8proc_int32_t cp = -1;
        utf8proc_ssize_t n =
            utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(words.size() - at), &cp);
        // A byte that begins no character is the font's own face's to draw (as a box).
        if (n <= 0) {
            n = 1;
            cp = -1;
        }
        TTF_Font* face = own;
        if (cp >= 0 && !TTF_GlyphIsProvided32(own, static_cast<Uint32>(cp))) {
            if (!runs.empty() && joins_previous(cp)) {
                face = runs.back().face;
            } else if (TTF_Font* other = font.fallbacks().face_for(static_cast<char32_t>(cp))) {
                face = other;
            }
        }
        const std::size_t end = at + static_cast<std::size_t>(n);
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = end;
        else
            runs.push_back({face, at, end});
        at = end;
    }
    return runs;
}

int width_of(TTF_Font* face, const std::string& text) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The beginning of `text` that reaches `room` pixels in `face`, with the glyph that crosses it.
std::string cut_to(TTF_Font* face, const std::string& text, int room) {
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(face, text.c_str(), std::max(room, 0), &extent, &count) != 0) return text;
    return text.substr(0, code_point_bytes(text, static_cast<std::size_t>(count) + 1));
}

SurfacePtr argb(SurfacePtr s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Lays `from` on `onto` at (x, y), keeping the more opaque of the two at each pixel: the text
// is of one colour, so where two glyphs' edges meet neither is cut by the other's background.
void lay(const SDL_Surface* from, SDL_Surface* onto, int x, int y) {
    for (int row = 0; row < from->h; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= onto->h) continue;
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                          row * from->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(onto->pixels) + ty * onto->pitch);
        for (int col = 0; col < from->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= onto->w) continue;
            if ((src[col] >> 24) > (dst[tx] >> 24)) dst[tx] = src[col];
        }
    }
}
}  // namespace

RenderedText render_text(const Font& font, std::string_view words, SDL_Color colour,
                         int max_width) {
    TTF_Font* own = font.get();
    const auto runs = runs_of(font, words);
    if (runs.empty()) return {};
    // The face's own text, as the face draws it.
    if (runs.size() == 1 && runs[0].face == own) {
        std::string text(words);
        if (width_of(own, text) > max_width) text = cut_to(own, text, max_width);
        return {argb(SurfacePtr(TTF_RenderUTF8_Blended(own, text.c_str(), colour))), 0};
    }

    struct Piece {
        SurfacePtr surface;
        int top;  // relative to the font's own top
    };
    std::vector<Piece> pieces;
    const int own_ascent = TTF_FontAscent(own);
    int width = 0, above = 0, bottom = TTF_FontHeight(own);
    for (const Run& run : runs) {
        std::string text(words.substr(run.begin, run.end - run.begin));
        const int w = width_of(run.face, text);
        const bool last = width + w > max_width;
        if (last) text = cut_to(run.face, text, max_width - width);
        SurfacePtr s = argb(SurfacePtr(TTF_RenderUTF8_Blended(run.face, text.c_str(), colour)));
        if (!s) return {};
        const int top = own_ascent - TTF_FontAscent(run.face);
        above = std::max(above, -top);
        bottom = std::max(bottom, top + s->h);
        width += s->w;
        pieces.push_back({std::move(s), top});
        if (last) break;
    }
    SurfacePtr out = make_argb_surface(std::max(width, 1), above + bottom);
    if (!out) return {};
    SDL_FillRect(out.get(), nullptr, 0);
    int x = 0;
    for (const Piece& piece : pieces) {
        lay(piece.surface.get(), out.get(), x, above + piece.top);
        x += piece.surface->w;
    }
    return {std::move(out), above};
}

int text_width(const Font& font, std::string_view words) {
    int width = 0;
    for (const Run& run : runs_of(font, words))
        width += width_of(run.face, std::string(words.substr(run.begin, run.end - run.begin)));
    return width;
}
