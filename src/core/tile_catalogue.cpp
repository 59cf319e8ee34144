// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tile_catalogue.h"

#include <algorithm>

#include "core/content.h"

constinit const TileId tile::catalogue_size = static_cast<TileId>(content::tile_count);
constinit const std::span<const std::string_view> tile_names = content::tile_names;
constinit const std::span<const std::string_view> solid_tiles =
    content::solid_names_of<WorldKind::classic>;

std::span<const std::string_view> solid_tiles_of(WorldKind kind) {
    if (kind == WorldKind::varied) return content::solid_names_of<WorldKind::varied>;
    return content::solid_names_of<WorldKind::classic>;
}

bool is_tile_of(WorldKind kind, std::string_view name) {
    return content::tile_of(kind, name);
}

std::vector<std::string_view> tiles_of(WorldKind kind) {
    std::vector<std::string_view> out;
    for (std::size_t i = 1; i < content::tile_count; ++i)
        if (content::tiles[i].kinds.has(kind)) out.push_back(content::tiles[i].name);
    return out;
}

std::optional<TileId> catalogue_tile(std::string_view name) {
    return content::find_tile(name);
}

std::optional<TileMining> tile_mining(std::string_view name) {
    return tile_mining(WorldKind::classic, name);
}

std::optional<TileMining> tile_mining(WorldKind kind, std::string_view name) {
    const auto id = content::find_tile(name);
    if (!id) return std::nullopt;
    const content::TileRow& row = content::tiles[*id];
    if (!row.kinds.has(kind) || row.mine_frames <= 0 || !row.stroke) return std::nullopt;
    return TileMining{row.mine_frames, row.mine_power, row.drop, *row.stroke};
}

int mine_frames(WorldKind kind, const TileMining& mining, int power) {
    if (!rules_of(kind).tools_mine_faster) return mining.frames;
    const content::ToolRow* best = nullptr;
    for (const content::ToolRow& t : content::tools)
        if (t.kinds.has(kind) && t.power <= power && (!best || t.power > best->power)) best = &t;
    const long long speed = best ? best->speed : content::hand_speed;
    const long long frames =
        (static_cast<long long>(mining.frames) * content::hand_speed + speed - 1) / speed;
    return static_cast<int>(std::max(1LL, frames));
}

std::vector<std::string_view> tile_drops(WorldKind kind, std::string_view name, int power,
                                         double roll) {
    std::vector<std::string_view> out;
    const auto mining = tile_mining(kind, name);
    if (!mining) return out;
    if (!mining->drop.empty() && mining->power <= power) out.push_back(mining->drop);
    if (!rules_of(kind).chance_drops) return out;
    for (const content::ChanceRow& c : content::chance_drops)
        if (c.kinds.has(kind) && c.tile == name && roll * 100.0 < c.percent) out.push_back(c.item);
    return out;
}
