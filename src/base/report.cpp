// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/report.h"

#include <iostream>
#include <string>

void report(std::string_view line) {
    std::string out = "quarrytale: ";
    out += mask_controls(line);
    out += '\n';
    std::cerr << out << std::flush;
}

std::string mask_controls(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}
