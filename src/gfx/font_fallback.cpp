#include "gfx/font_fallback.h"

#include <fontconfig/fontconfig.h>

struct FontFallbackFinder::Config {
    FcConfig* config = nullptr;
    bool tried = false;
    ~Config() {
        if (config) FcConfigDestroy(config);
    }
};

FontFallbackFinder::FontFallbackFinder() : config_(std::make_unique<Config>()) {}
FontFallbackFinder::~FontFallbackFinder() = default;

std::optional<FontFallbackFinder::Face> FontFallbackFinder::face_for(char32_t code_point) {
    if (!config_->tried) {
        config_->tried = true;
        config_->config = FcInitLoadConfigAndFonts();
    }
    FcConfig* config = config_->config;
    if (!config) return std::nullopt;

    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> chars(FcCharSetCreate(),
                                                                  &FcCharSetDestroy);
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    &FcPatternDestroy);
    if (!chars || !pattern) return std::nullopt;
    FcCharSetAddChar(chars.get(), code_point);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Outline faces only: a colour bitmap face (colour emoji) is not drawn by the text layer.
    FcPatternAddBool(pattern.get(), FC_COLOR, FcFalse);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config, pattern.get(), &result), &FcPatternDestroy);
    if (!match) return std::nullopt;
    // The best match is only the closest face: it must really hold the character.
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch || !has ||
        !FcCharSetHasChar(has, code_point))
        return std::nullopt;
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return Face{reinterpret_cast<const char*>(file), index};
}
