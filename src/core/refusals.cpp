// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/refusals.h"

#include <algorithm>
#include <vector>

#include "core/item_settings.h"
#include "core/tile_catalogue.h"

namespace {
// "a wooden pickaxe", "an iron pickaxe".
std::string with_article(const std::string& words) {
    const bool vowel =
        !words.empty() && std::string_view("aeiouAEIOU").find(words[0]) != std::string_view::npos;
    return (vowel ? "an " : "a ") + words;
}
}  // namespace

std::string power_refusal(std::string_view tile, int power) {
    return power_refusal(WorldKind::classic, tile, power);
}

std::string power_refusal(WorldKind kind, std::string_view tile, int power) {
    const auto mining = tile_mining(kind, tile);
    if (!mining || mining->drop.empty() || mining->power <= power) return {};
    std::string name = shown_name(tile);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    const auto tool = weakest_tool_for(kind, mining->power);
    const std::string needed =
        tool ? with_article(shown_name(*tool)) : "a tool of power " + std::to_string(mining->power);
    return name + " needs " + needed + " to drop";
}

std::string craft_refusal(const ItemCounts& needs, const ItemCounts& held) {
    std::vector<std::string> short_of;
    for (const auto& [item, count] : needs) {
        // A count of none or less is none held.
        const ItemCounts::Count have = std::max<ItemCounts::Count>(held.get(item), 0);
        if (have < count) short_of.push_back(std::to_string(count - have) + " " + shown_name(item));
    }
    if (short_of.empty()) return {};
    std::string out = "Needs " + short_of[0];
    for (std::size_t i = 1; i < short_of.size(); ++i)
        out += (i + 1 == short_of.size() ? " and " : ", ") + short_of[i];
    return out;
}
