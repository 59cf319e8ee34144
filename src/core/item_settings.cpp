// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/item_settings.h"

#include "core/content.h"

constinit const std::span<const std::string_view> item_names = content::item_names;
constinit const std::span<const std::string_view> tool_names = content::tool_names;

std::vector<std::string_view> items_of(WorldKind kind) {
    std::vector<std::string_view> out;
    for (std::string_view name : content::item_names)
        if (content::item_of(kind, name)) out.push_back(name);
    return out;
}

std::string_view item_type_name(ItemType t) {
    return t == ItemType::block ? "block" : "tool";
}

std::optional<ItemType> item_type_of(std::string_view name) {
    return item_type_of(WorldKind::classic, name);
}

std::optional<ItemType> item_type_of(WorldKind kind, std::string_view name) {
    if (!content::item_of(kind, name)) return std::nullopt;
    for (const content::ToolRow& t : content::tools)
        if (t.name == name) return ItemType::tool;
    return ItemType::block;
}

int item_power_of(std::string_view name) {
    return item_power_of(WorldKind::classic, name);
}

int item_power_of(WorldKind kind, std::string_view name) {
    for (const content::ToolRow& t : content::tools)
        if (t.name == name && t.kinds.has(kind)) return t.power;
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
    return weakest_tool_for(WorldKind::classic, power);
}

std::optional<std::string_view> weakest_tool_for(WorldKind kind, int power) {
    const content::ToolRow* best = nullptr;
    for (const content::ToolRow& t : content::tools)
        if (t.kinds.has(kind) && t.power >= power && (!best || t.power < best->power)) best = &t;
    if (!best) return std::nullopt;
    return best->name;
}
