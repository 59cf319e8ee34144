// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/presentation.h"

#include <algorithm>
#include <cctype>

namespace {
std::string lowered(std::string_view s) {
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
}  // namespace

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
    const std::string lower = lowered(gl_renderer);
    for (const char* name : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

std::string_view presentation_name(Presentation p) {
    switch (p) {
        case Presentation::gl:
            return "gl";
        case Presentation::software:
            return "software";
        case Presentation::automatic:
            break;
    }
    return {};
}

Fit gl_fit(const GlSigns& signs) {
    if (signs.x11 && !signs.glx) return Fit::cannot;
    // As Mesa reads a boolean from the environment: anything else leaves it off.
    const std::string always = lowered(signs.always_software);
    if (always == "1" || always == "true" || always == "y" || always == "yes") return Fit::poorly;
    const std::string gallium = lowered(signs.gallium_driver);
    if (gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr") return Fit::poorly;
    return !signs.x11 || signs.card ? Fit::well : Fit::poorly;
}
