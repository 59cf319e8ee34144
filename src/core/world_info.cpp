// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_info.h"

#include <limits>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {
bool is_int32(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return v.is_number_integer() &&
           v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
           v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

bool is_int64(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return v.is_number_integer();
}

constexpr std::string_view known_keys[] = {"kind",   "last_played",   "player_x", "player_y",
                                           "facing", "selected_item", "saplings"};

bool is_known(std::string_view key) {
    for (std::string_view k : known_keys)
        if (k == key) return true;
    return false;
}

Json json_of(const WorldInfo& info, std::size_t other_keys) {
    Json j = Json::object();
    j["kind"] = info.kind;
    if (info.last_played) j["last_played"] = *info.last_played;
    if (info.place) {
        j["player_x"] = info.place->x;
        j["player_y"] = info.place->y;
        j["facing"] = info.place->facing_right ? "right" : "left";
        if (info.place->selected_item) j["selected_item"] = *info.place->selected_item;
    }
    if (!info.saplings.empty()) {
        Json list = Json::array();
        for (std::size_t i = 0; i < info.saplings.size() && i < max_saplings; ++i) {
            const SaplingWait& s = info.saplings[i];
            list.push_back(Json::array({s.x, s.y, s.frames_left}));
        }
        j["saplings"] = std::move(list);
    }
    for (std::size_t i = 0; i < other_keys && i < info.other_keys.size(); ++i) {
        const auto& [key, value] = info.other_keys[i];
        if (is_known(key) || j.contains(key)) continue;
        j[key] = Json::parse(value);
    }
    return j;
}
}  // namespace

std::string info_to_json(const WorldInfo& info, std::vector<std::string>* left_out) {
    // The JSON library's layout, 4-space indented, ASCII only, as the other files are.
    for (std::size_t keep = info.other_keys.size();; --keep) {
        std::string text = json_of(info, keep).dump(4, ' ', true);
        if (text.size() <= max_info_file_bytes || keep == 0) {
            if (left_out)
                for (std::size_t i = info.other_keys.size(); i-- > keep;)
                    left_out->push_back(info.other_keys[i].first);
            return text;
        }
    }
}

std::optional<WorldInfo> parse_info(std::string_view text, std::string& error,
                                    std::string& refused) {
    if (text.size() > max_info_file_bytes) {
        error = "larger than " + std::to_string(max_info_file_bytes) + " bytes";
        return std::nullopt;
    }
    // The JSON library takes a NUL byte for the end of the text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "not valid JSON (a NUL byte at byte " + std::to_string(nul) + ")";
        return std::nullopt;
    }
    int deepest = 0;
    Json j;
    try {
        j = Json::parse(text, [&deepest](int depth, Json::parse_event_t, Json&) {
            deepest = std::max(deepest, depth);
            return true;
        });
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    if (deepest > max_info_depth) {
        error = "values nested more than " + std::to_string(max_info_depth) + " deep";
        return std::nullopt;
    }
    WorldInfo info;
    auto refuse = [&refused](std::string_view key, std::string_view what) {
        if (refused.empty()) refused = "\"" + std::string(key) + "\" is not " + std::string(what);
    };
    if (auto it = j.find("kind"); it != j.end()) {
        if (it->is_string())
            info.kind = it->get<std::string>();
        else
            refuse("kind", "a text");
    }
    if (auto it = j.find("last_played"); it != j.end()) {
        if (is_int64(*it))
            info.last_played = it->get<std::int64_t>();
        else
            refuse("last_played", "a whole number of seconds");
    }
    const auto x = j.find("player_x"), y = j.find("player_y");
    if (x != j.end() || y != j.end()) {
        if (x == j.end() || y == j.end() || !is_int32(*x) || !is_int32(*y)) {
            refuse(x == j.end() || !is_int32(*x) ? "player_x" : "player_y",
                   "a whole number of pixels");
        } else {
            PlayerPlace place;
            place.x = x->get<int>();
            place.y = y->get<int>();
            if (auto f = j.find("facing"); f != j.end()) {
                if (*f == "right")
                    place.facing_right = true;
                else if (*f != "left")
                    refuse("facing", "\"left\" or \"right\"");
            }
            if (auto s = j.find("selected_item"); s != j.end()) {
                if (s->is_string())
                    place.selected_item = s->get<std::string>();
                else if (!s->is_null())
                    refuse("selected_item", "an item's name");
            }
            info.place = std::move(place);
        }
    }
    if (auto it = j.find("saplings"); it != j.end()) {
        // Taken whole or not at all: a list of at most max_saplings [x, y, frames] of whole
        // numbers, none negative.
        std::vector<SaplingWait> saplings;
        bool fits = it->is_array() && it->size() <= max_saplings;
        for (std::size_t i = 0; fits && i < it->size(); ++i) {
            const Json& s = (*it)[i];
            fits = s.is_array() && s.size() == 3 && is_int32(s[0]) && is_int32(s[1]) &&
                   is_int32(s[2]) && s[0].get<int>() >= 0 && s[1].get<int>() >= 0 &&
                   s[2].get<int>() >= 0;
            if (fits) saplings.push_back({s[0].get<int>(), s[1].get<int>(), s[2].get<int>()});
        }
        if (fits)
            info.saplings = std::move(saplings);
        else
            refuse("saplings", "a list of at most " + std::to_string(max_saplings) +
                                   " [column, row, frames] of whole numbers");
    }
    for (const auto& [key, value] : j.items())
        if (!is_known(key)) info.other_keys.emplace_back(key, value.dump());
    return info;
}

bool place_fits(const PlayerPlace& place, const TileGrid& grid, int tile_size, int width,
                int height, const SolidTiles& solid) {
    const long long ts = tile_size;
    const long long x = place.x, y = place.y;
    if (x < 0 || y < 0 || x + width > grid.cols() * ts || y + height > grid.rows() * ts)
        return false;
    for (long long cy = y / ts; cy <= (y + height - 1) / ts; ++cy)
        for (long long cx = x / ts; cx <= (x + width - 1) / ts; ++cx)
            if (solid.is_solid(grid.id(static_cast<int>(cx), static_cast<int>(cy)))) return false;
    return true;
}
