// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/report.h"

#include <iostream>
#include <string>

#include "core/text.h"

void report(std::string_view line) {
    std::string out = "quarrytale: ";
    out += mask_controls(line);
    out += '\n';
    std::cerr << out << std::flush;
}
