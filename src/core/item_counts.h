// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A map from item name to a whole-number count that keeps its entries in the order in which
// they were added: a new entry goes at the end, and an entry removed and added again goes at
// the end too. The inventory (whose order is the order of the hotbar's slots and of the saved
// items file) and a recipe's needs are both ItemCounts. Counts saturate at the limits of 64 bits.
class ItemCounts {
  public:
    using Count = std::int64_t;
    using Entry = std::pair<std::string, Count>;

    ItemCounts() = default;
    ItemCounts(std::initializer_list<Entry> entries);
    // The entries as they are, in their order; no two may have the same name.
    static ItemCounts from_unique_entries(std::vector<Entry> entries);

    // The count of an item, 0 when it has no entry.
    Count get(std::string_view name) const;
    // Adds to an entry, or appends a new entry holding `amount` when there is none.
    void add(std::string_view name, Count amount);
    // Sets an entry's count, appending the entry when there is none.
    void set(std::string_view name, Count count);
    void remove(std::string_view name);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const ItemCounts&, const ItemCounts&) = default;

  private:
    const Entry* find(std::string_view name) const;
    Entry* find(std::string_view name);

    std::vector<Entry> entries_;
};

// a + b, held at the limits of the count type instead of overflowing.
ItemCounts::Count saturating_add(ItemCounts::Count a, ItemCounts::Count b);
