// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/item_counts.h"

#include <algorithm>
#include <limits>

ItemCounts::ItemCounts(std::initializer_list<Entry> entries) {
    for (const auto& [name, count] : entries) set(name, count);
}

ItemCounts ItemCounts::from_unique_entries(std::vector<Entry> entries) {
    ItemCounts c;
    c.entries_ = std::move(entries);
    return c;
}

const ItemCounts::Entry* ItemCounts::find(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.first == name) return &e;
    return nullptr;
}

ItemCounts::Entry* ItemCounts::find(std::string_view name) {
    for (auto& e : entries_)
        if (e.first == name) return &e;
    return nullptr;
}

ItemCounts::Count ItemCounts::get(std::string_view name) const {
    const Entry* e = find(name);
    return e ? e->second : 0;
}

void ItemCounts::add(std::string_view name, Count amount) {
    if (Entry* e = find(name))
        e->second = saturating_add(e->second, amount);
    else
        entries_.emplace_back(std::string(name), amount);
}

void ItemCounts::set(std::string_view name, Count count) {
    if (Entry* e = find(name))
        e->second = count;
    else
        entries_.emplace_back(std::string(name), count);
}

void ItemCounts::remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.first == name; });
}

ItemCounts::Count saturating_add(ItemCounts::Count a, ItemCounts::Count b) {
    using L = std::numeric_limits<ItemCounts::Count>;
    ItemCounts::Count r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? L::max() : L::min();
    return r;
}
