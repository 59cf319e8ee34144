#include "core/report.h"

#include <iostream>
#include <string>

void report(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 13);
    out += "quarrytale: ";
    for (char c : line) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    out += '\n';
    std::cerr << out << std::flush;
}
