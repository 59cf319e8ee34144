// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/item_settings.h"

std::string_view item_type_name(ItemType t) {
    return t == ItemType::block ? "block" : "tool";
}

std::optional<ItemType> item_type_of(std::string_view name) {
    if (const ItemType* t = item_type_settings.find(name)) return *t;
    return std::nullopt;
}

int item_power_of(std::string_view name) {
    const int* p = item_power_settings.find(name);
    return p ? *p : 0;
}
