// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {
using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The installed face that best matches `pattern`, after fontconfig's substitutions.
PatternPtr best_match(FcConfig* config, FcPattern* pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(config, pattern, &result), &FcPatternDestroy);
}

// The file of a matched face, if it names one.
std::optional<std::string> file_of(FcPattern* match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}
}  // namespace

std::optional<std::string> find_font_file(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config_owner(config, &FcConfigDestroy);
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())),
                       &FcPatternDestroy);
    if (!pattern) return std::nullopt;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    const PatternPtr match = best_match(config, pattern.get());
    if (!match) return std::nullopt;
    return file_of(match.get());
}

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
    PatternPtr pattern(FcPatternCreate(), &FcPatternDestroy);
    if (!chars || !pattern) return std::nullopt;
    FcCharSetAddChar(chars.get(), code_point);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Outline faces only: a colour bitmap face (colour emoji) is not drawn by the text layer.
    FcPatternAddBool(pattern.get(), FC_COLOR, FcFalse);
    const PatternPtr match = best_match(config, pattern.get());
    if (!match) return std::nullopt;
    // The best match is only the closest face: it must really hold the character.
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch || !has ||
        !FcCharSetHasChar(has, code_point))
        return std::nullopt;
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        return std::nullopt;
    auto file = file_of(match.get());
    if (!file) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return Face{std::move(*file), index};
}
