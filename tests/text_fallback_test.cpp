// SPDX-License-Identifier: GPL-3.0-or-later
// Names in any script: characters the main face lacks are drawn with an installed face that
// has them, on the main face's baseline, and a text of any length draws its beginning.
#include <gtest/gtest.h>

#include <string>

#include "core/start_menu.h"
#include "gfx/font_finder.h"
#include "gfx/text_render.h"
#include "sdl_support.h"
#include "shell/game.h"

using namespace qt_test;

namespace {
constexpr SDL_Color black{0, 0, 0, 255};
constexpr Color white{255, 255, 255};

// `words` as one face alone renders it, as a picture.
Image face_alone(TTF_Font* face, const std::string& words) {
    const SurfacePtr rendered(TTF_RenderUTF8_Blended(face, words.c_str(), black));
    return image_from_surface(rendered.get()).value();
}

// How many pixels of `area` differ between two canvases.
int mismatches(const Canvas& a, const Canvas& b, const Rect& area) {
    int n = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) ++n;
    return n;
}

bool dark(const Rgb& p) {
    return p.r + p.g + p.b < 300;
}

// The face the game's fallback finds for a character, opened at the large font's size.
struct FallbackFace {
    std::unique_ptr<TTF_Font, FontDeleter> face;
    explicit FallbackFace(char32_t cp) {
        FontFallbackFinder finder;
        if (const auto f = finder.face_for(cp))
            face.reset(TTF_OpenFontIndex(f->file.c_str(), assets().font.point_size(), f->index));
        if (face && !TTF_GlyphIsProvided32(face.get(), cp)) face.reset();
    }
};
}  // namespace

TEST(TextFallback, CharactersTheMainFaceLacksAreDrawnWithAFaceThatHasThem) {
    const Font& font = assets().font;
    struct Case {
        const char* what;
        std::string words;
        char32_t needs;  // a character the main face lacks
    };
    const Case cases[] = {
        {"Chinese and Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", U'\u65E5'},  // 日本
        {"an emoji", "\xF0\x9F\x8C\xB2", U'\U0001F332'},                  // 🌲
        {"Korean", "\xED\x95\x9C\xEA\xB8\x80", U'\uD55C'},                // 한글
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(TTF_GlyphIsProvided32(font.get(), c.needs)) << "the main face has it";
        const FallbackFace fallback(c.needs);
        if (!fallback.face) {
            GTEST_SKIP() << "no installed face has U+" << std::hex << static_cast<int>(c.needs)
                         << " (scripts/setup.sh installs fonts-wqy-microhei and fonts-symbola)";
        }
        const int x = 100, y = 100;
        auto drawn = offscreen(), by_fallback = offscreen(), boxes = offscreen();
        for (SdlCanvas* canvas : {drawn.get(), by_fallback.get(), boxes.get()}) canvas->fill(white);
        drawn->text(font, c.words, {0, 0, 0}, x, y);
        // The fallback face's glyphs stand on the main face's baseline.
        const Image alone = face_alone(fallback.face.get(), c.words);
        const int top = y + TTF_FontAscent(font.get()) - TTF_FontAscent(fallback.face.get());
        by_fallback->image(alone, x, top);
        const Image box = face_alone(font.get(), c.words);
        boxes->image(box, x, y);

        const Rect area{x, std::min(y, top) - 2, std::max(alone.width(), box.width()) + 4,
                        std::max(alone.height(), box.height()) + std::abs(top - y) + 4};
        EXPECT_GT(count_pixels(*drawn, area, dark), 30) << "nothing drawn";
        EXPECT_EQ(mismatches(*drawn, *by_fallback, area), 0) << "not the fallback face's glyphs";
        EXPECT_GT(mismatches(*drawn, *boxes, area), 30) << "drawn as the main face's boxes";
    }
}

TEST(TextFallback, MixedScriptsKeepTheMainFacesTextAsItWasAndDrawTheRestWithGlyphs) {
    const Font& font = assets().font;
    const std::string latin =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xD0\xBC\xD0\xB8\xD1\x80";                                     // Grüße мир
    const std::string rest = "\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x8C\xB2";  // 日本🌲
    if (!FallbackFace(U'\u65E5').face || !FallbackFace(U'\U0001F332').face)
        GTEST_SKIP() << "no installed face for CJK or emoji";
    auto mixed = offscreen(), main_only = offscreen(), boxes = offscreen();
    for (SdlCanvas* canvas : {mixed.get(), main_only.get(), boxes.get()}) canvas->fill(white);
    mixed->text(font, latin + rest, {0, 0, 0}, 50, 100);
    main_only->text(font, latin, {0, 0, 0}, 50, 100);
    boxes->image(face_alone(font.get(), latin + rest), 50, 100);
    int latin_w = 0, h = 0;
    TTF_SizeUTF8(font.get(), latin.c_str(), &latin_w, &h);
    // The Latin and Cyrillic letters are the main face's, pixel for pixel.
    EXPECT_EQ(mismatches(*mixed, *main_only, {50, 60, latin_w - 2, 100}), 0);
    // The rest is drawn, and not as boxes.
    const Rect after{50 + latin_w, 60, 200, 100};
    EXPECT_GT(count_pixels(*mixed, after, dark), 30);
    EXPECT_GT(mismatches(*mixed, *boxes, after), 30);
    // The width the notice is fitted by is the width drawn.
    EXPECT_GT(text_width(font, latin + rest), latin_w);
}

TEST(TextFallback, TextTheMainFaceHasRendersAsTheFaceAloneDrawsIt) {
    const Font& font = assets().font;
    for (const std::string words : {"make world",
                                    "Gr\xC3\xBC\xC3\x9F"
                                    "e \xD0\xBC\xD0\xB8\xD1\x80",
                                    "world name: abc", "\xCE\xB1\xCE\xB2\xCE\xB3 12"}) {
        SCOPED_TRACE(words);
        const RenderedText r = render_text(font, words, black, 800);
        ASSERT_TRUE(r.surface);
        EXPECT_EQ(r.above, 0);
        const Image alone = face_alone(font.get(), words);
        ASSERT_EQ(r.surface->w, alone.width());
        ASSERT_EQ(r.surface->h, alone.height());
        int differ = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                differ += surface_pixel(r.surface.get(), x, y) != alone.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(TextFallback, ANameOfFiveThousandCharactersDrawsItsBeginning) {
    struct Case {
        const char* what;
        std::string letter;
    };
    const Case cases[] = {{"W", "W"}, {"a CJK character", "\xE6\x97\xA5"}, {"a", "a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string long_name, short_name;
        for (int i = 0; i < 5000; ++i) long_name += c.letter;
        for (int i = 0; i < 80; ++i) short_name += c.letter;  // wider than the window too
        // As it is typed: the typing line on the start screen.
        Session long_one, short_one;
        for (auto [s, name] :
             {std::pair{&long_one, &long_name}, std::pair{&short_one, &short_name}}) {
            s->frame({Event::mouse_down(110, 70)});
            s->game->start.menu.world_make_name = *name;
            s->frame();
        }
        const Rect line{100, 90, 700, 60};
        EXPECT_GT(count_pixels(*long_one.canvas, line,
                               [](const Rgb& p) { return p.r + p.g + p.b < 150; }),
                  500);
        EXPECT_EQ(mismatches(*long_one.canvas, *short_one.canvas, {0, 0, 800, 600}), 0);
        // What was rendered reaches across the window, and no further than a glyph past it.
        const RenderedText r = render_text(assets().font, "world name: " + long_name, black, 800);
        ASSERT_TRUE(r.surface);
        EXPECT_GE(r.surface->w, 800);
        EXPECT_LT(r.surface->w, 800 + 64);
    }
}
