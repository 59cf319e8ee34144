// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/report.h"

#include <iostream>
#include <string>

#include "base/utf8_text.h"

void report(std::string_view line) {
    std::string out = "quarrytale: ";
    out += mask_controls(line);
    out += '\n';
    std::cerr << out << std::flush;
}

std::string mask_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t n = utf8_at(text, i, cp);
        // A byte that begins no valid sequence stands alone.
        if (n == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
            out += '?';
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}
