// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/save_digest.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;

std::uint64_t word_at(const unsigned char* b, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t k = n; k-- > 0;) w = (w << 8) | b[k];
    return w;
}
}  // namespace

void SaveDigest::fold_word(std::uint64_t w) {
    h_ = (h_ ^ w) * fnv_prime;
}

void SaveDigest::begin_text() {
    length_ = 0;
    carried_ = 0;
}

void SaveDigest::add(std::string_view piece) {
    length_ += piece.size();
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    std::size_t n = piece.size();
    if (carried_ > 0) {
        const std::size_t take = std::min(n, 8 - carried_);
        std::memcpy(carry_ + carried_, p, take);
        carried_ += take, p += take, n -= take;
        if (carried_ < 8) return;
        fold_word(word_at(carry_, 8));
        carried_ = 0;
    }
    for (; n >= 8; p += 8, n -= 8) fold_word(word_at(p, 8));
    std::memcpy(carry_, p, n);
    carried_ = n;
}

void SaveDigest::end_text() {
    if (carried_ > 0) fold_word(word_at(carry_, carried_));
    carried_ = 0;
    h_ = (h_ ^ length_) * fnv_prime;
}

std::uint64_t SaveDigest::value() const {
    std::uint64_t h = h_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text) {
    SaveDigest d;
    for (std::string_view text : {grid_text, items_text}) {
        d.begin_text();
        d.add(text);
        d.end_text();
    }
    return d.value();
}

std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text,
                          std::string_view info_text) {
    SaveDigest d;
    for (std::string_view text : {grid_text, items_text, info_text}) {
        d.begin_text();
        d.add(text);
        d.end_text();
    }
    return d.value();
}

std::string digest_hex(std::uint64_t digest) {
    constexpr const char* hex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4)
        out[static_cast<std::size_t>(i)] = hex[digest & 0xF];
    return out;
}
