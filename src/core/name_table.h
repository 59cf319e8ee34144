// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

// A small constant table keyed by name.
template <class V, std::size_t N>
struct NameTable {
    std::array<std::pair<std::string_view, V>, N> entries;

    constexpr const V* find(std::string_view name) const {
        for (const auto& e : entries)
            if (e.first == name) return &e.second;
        return nullptr;
    }
};
