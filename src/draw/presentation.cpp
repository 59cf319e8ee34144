// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/presentation.h"

#include <algorithm>
#include <cctype>

PresentationChoice presentation_choice(const char* value) {
    PresentationChoice choice;
    if (!value || !*value) return choice;
    const std::string_view v(value);
    if (v == "gl") {
        choice.presentation = Presentation::gl;
    } else if (v == "software") {
        choice.presentation = Presentation::software;
    } else {
        std::string shown;
        for (const char c : v.substr(0, 40))
            shown += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
        choice.error = std::string(presentation_variable) + "=\"" + shown +
                       "\" is neither \"gl\" nor \"software\": choosing by the renderer";
    }
    return choice;
}

bool software_rasteriser(std::string_view gl_renderer) {
    std::string lower(gl_renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}
