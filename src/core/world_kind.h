// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The kinds of world and their sizes. A classic world is the 500 × 30 strip "make world" has
// always made, played by the rules it always had; a varied world is made in one of three
// sizes, with hills, caves, ores by depth and a ladder of pickaxes. A world with no kind
// recorded is classic. The content rows of core/content.h say which kinds they belong to, and
// a world reads only the rows of its own kind.

enum class WorldKind : std::uint8_t { classic, varied };

inline constexpr std::array<WorldKind, 2> world_kinds = {WorldKind::classic, WorldKind::varied};

// The kind as a world's files name it ("classic", "varied").
constexpr std::string_view kind_name(WorldKind kind) {
    return kind == WorldKind::varied ? "varied" : "classic";
}
// The kind of that name, or none for a name that is no kind's.
constexpr std::optional<WorldKind> kind_named(std::string_view name) {
    for (WorldKind k : world_kinds)
        if (kind_name(k) == name) return k;
    return std::nullopt;
}

// The kinds a content row belongs to.
class KindSet {
  public:
    constexpr KindSet() = default;
    static constexpr KindSet of(WorldKind kind) { return KindSet(bit(kind)); }
    static constexpr KindSet every() {
        return KindSet(bit(WorldKind::classic) | bit(WorldKind::varied));
    }

    constexpr bool has(WorldKind kind) const { return (bits_ & bit(kind)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(KindSet, KindSet) = default;

  private:
    constexpr explicit KindSet(unsigned bits) : bits_(bits) {}
    static constexpr unsigned bit(WorldKind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};

inline constexpr KindSet every_kind = KindSet::every();
inline constexpr KindSet varied_only = KindSet::of(WorldKind::varied);

// What a world asks of its kind beyond the rows it reads.
struct KindRules {
    // Each tier of pickaxe mines faster than the last (the tools' speeds); otherwise a tile
    // takes its own time whatever is selected.
    bool tools_mine_faster = false;
    // Leaves and the like sometimes drop more than their own drop (the chance rows).
    bool chance_drops = false;
    // Made in one of the sizes below; otherwise always 500 × 30.
    bool sized = false;
    // The air under the ground (caves, and whatever is dug out of the ground) is drawn over a
    // dark wall of rock, the sky only above it; otherwise air is the sky everywhere.
    bool cave_backdrop = false;
};

constexpr KindRules rules_of(WorldKind kind) {
    if (kind == WorldKind::varied)
        return {
            .tools_mine_faster = true, .chance_drops = true, .sized = true, .cave_backdrop = true};
    return {};
}

// The sizes a varied world is made in.
enum class WorldSize : std::uint8_t { small, medium, large };

inline constexpr std::array<WorldSize, 3> world_sizes = {WorldSize::small, WorldSize::medium,
                                                         WorldSize::large};

struct GridSize {
    int cols = 0;
    int rows = 0;
    friend constexpr bool operator==(GridSize, GridSize) = default;
};

constexpr GridSize grid_size_of(WorldSize size) {
    switch (size) {
        case WorldSize::small:
            return {1000, 200};
        case WorldSize::medium:
            return {2000, 400};
        case WorldSize::large:
            return {4000, 800};
    }
    return {};
}

// The size as the game names it ("small", "medium", "large").
constexpr std::string_view size_name(WorldSize size) {
    switch (size) {
        case WorldSize::small:
            return "small";
        case WorldSize::medium:
            return "medium";
        case WorldSize::large:
            return "large";
    }
    return {};
}
// The size of that name, or none for a name that is no size's.
constexpr std::optional<WorldSize> size_named(std::string_view name) {
    for (WorldSize s : world_sizes)
        if (size_name(s) == name) return s;
    return std::nullopt;
}
