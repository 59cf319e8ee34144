// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/save_digest.h"

#include <cstring>

namespace {
constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;

std::uint64_t fold(std::uint64_t h, std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        unsigned char b[8];
        std::memcpy(b, text.data() + i, 8);
        std::uint64_t w = 0;
        for (int k = 7; k >= 0; --k) w = (w << 8) | b[k];
        h = (h ^ w) * fnv_prime;
    }
    if (i < text.size()) {
        std::uint64_t w = 0;
        for (std::size_t k = text.size(); k-- > i;)
            w = (w << 8) | static_cast<unsigned char>(text[k]);
        h = (h ^ w) * fnv_prime;
    }
    return (h ^ static_cast<std::uint64_t>(text.size())) * fnv_prime;
}
}  // namespace

std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text) {
    std::uint64_t h = fold(fold(0xcbf29ce484222325ULL, grid_text), items_text);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

std::string digest_hex(std::uint64_t digest) {
    constexpr const char* hex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4)
        out[static_cast<std::size_t>(i)] = hex[digest & 0xF];
    return out;
}
