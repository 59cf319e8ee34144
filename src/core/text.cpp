// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <utf8proc.h>

bool is_printable_text(std::string_view text) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t cp;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) return false;
        p += n;
        left -= n;
        if (cp == 0x20) continue;
        switch (utf8proc_category(cp)) {
            case UTF8PROC_CATEGORY_LU:
            case UTF8PROC_CATEGORY_LL:
            case UTF8PROC_CATEGORY_LT:
            case UTF8PROC_CATEGORY_LM:
            case UTF8PROC_CATEGORY_LO:
            case UTF8PROC_CATEGORY_MN:
            case UTF8PROC_CATEGORY_MC:
            case UTF8PROC_CATEGORY_ME:
            case UTF8PROC_CATEGORY_ND:
            case UTF8PROC_CATEGORY_NL:
            case UTF8PROC_CATEGORY_NO:
            case UTF8PROC_CATEGORY_PC:
            case UTF8PROC_CATEGORY_PD:
            case UTF8PROC_CATEGORY_PS:
            case UTF8PROC_CATEGORY_PE:
            case UTF8PROC_CATEGORY_PI:
            case UTF8PROC_CATEGORY_PF:
            case UTF8PROC_CATEGORY_PO:
            case UTF8PROC_CATEGORY_SM:
            case UTF8PROC_CATEGORY_SC:
            case UTF8PROC_CATEGORY_SK:
            case UTF8PROC_CATEGORY_SO:
                break;
            default:
                return false;
        }
    }
    return true;
}

void pop_code_point(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

std::string fit_text(std::string_view words, int max_width,
                     const std::function<int(std::string_view)>& width_of) {
    if (width_of(words) <= max_width) return std::string(words);
    auto cut = [&](std::size_t chars) {
        return std::string(words.substr(0, code_point_bytes(words, chars))) + "...";
    };
    // The longest beginning that fits with the dots after it, by halving.
    std::size_t lo = 0, hi = code_point_count(words);
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (width_of(cut(mid)) <= max_width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return cut(lo);
}

std::vector<std::string> wrap_text(std::string_view words, int max_width, std::size_t most_lines,
                                   const std::function<int(std::string_view)>& width_of) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < words.size() && lines.size() < most_lines) {
        while (at < words.size() && words[at] == ' ') ++at;
        if (at == words.size()) break;
        std::string_view rest = words.substr(at);
        while (rest.ends_with(' ')) rest.remove_suffix(1);
        if (lines.size() + 1 == most_lines || width_of(rest) <= max_width) {
            lines.push_back(fit_text(rest, max_width, width_of));
            break;
        }
        // The most whole words that fit; a first word too wide alone is cut.
        std::size_t end = 0;
        for (std::size_t space = rest.find(' '); space != std::string_view::npos;
             space = rest.find(' ', space + 1)) {
            if (width_of(rest.substr(0, space)) > max_width) break;
            end = space;
        }
        if (end == 0) {
            const std::size_t space = rest.find(' ');
            lines.push_back(fit_text(rest.substr(0, space), max_width, width_of));
            at += space == std::string_view::npos ? rest.size() : space;
            continue;
        }
        std::string_view line = rest.substr(0, end);
        while (line.ends_with(' ')) line.remove_suffix(1);
        lines.emplace_back(line);
        at += end;
    }
    return lines;
}
