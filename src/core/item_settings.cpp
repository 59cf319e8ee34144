// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/item_settings.h"

#include "core/content.h"

constinit const std::span<const std::string_view> item_names = content::item_names;
constinit const std::span<const std::string_view> tool_names = content::tool_names;

std::string_view item_type_name(ItemType t) {
    return t == ItemType::block ? "block" : "tool";
}

std::optional<ItemType> item_type_of(std::string_view name) {
    for (const content::ToolRow& t : content::tools)
        if (t.name == name) return ItemType::tool;
    if (const auto id = content::find_tile(name); id && *id != tile::air) return ItemType::block;
    return std::nullopt;
}

int item_power_of(std::string_view name) {
    for (const content::ToolRow& t : content::tools)
        if (t.name == name) return t.power;
    return 0;
}

std::string shown_name(std::string_view name) {
    for (const content::ToolRow& t : content::tools)
        if (t.name == name && !t.shown.empty()) return std::string(t.shown);
    std::string out(name);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

std::optional<std::string_view> weakest_tool_for(int power) {
    const content::ToolRow* best = nullptr;
    for (const content::ToolRow& t : content::tools)
        if (t.power >= power && (!best || t.power < best->power)) best = &t;
    if (!best) return std::nullopt;
    return best->name;
}
