// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fitted_texts.h"

#include "core/text.h"

const std::string& FittedTexts::get(const Canvas& screen, const Font& font, std::string_view words,
                                    int width) {
    auto key = std::make_tuple(&font, std::string(words), width);
    auto it = cut_.find(key);
    if (it == cut_.end()) {
        const auto width_of = [&](std::string_view s) { return screen.text_width(font, s); };
        it = cut_.emplace(std::move(key), fit_text(words, width, width_of)).first;
    }
    return it->second;
}
