// SPDX-License-Identifier: GPL-3.0-or-later
// make_art: draws all of Quarrytale's pixel art and writes it as PNG files.
//
//   make_art OUTPUT_DIR
//
// Every picture is drawn in code, either from hand-written pixel rows or from a
// fixed-seed hash, so running the program twice gives byte-identical files.
// The PNG files are written by SDL2_image.
//
//   make_art --theme-icons THEME_DIR
//
// draws the icon at every size the desktop's icon theme looks it up at.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/content.h"

namespace {

// ---------------------------------------------------------------------------
// Pictures

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba rgb(int r, int g, int b) {
    return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b), 255};
}

constexpr Rgba kClear{0, 0, 0, 0};

class Image {
  public:
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), kClear) {}

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    Rgba get(int x, int y) const { return px_[index(x, y)]; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) px_[index(x, y)] = c;
    }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }

    int w_, h_;
    std::vector<Rgba> px_;
};

// A palette maps the characters of hand-written rows to colours; '.' is clear.
class Palette {
  public:
    Palette(std::initializer_list<std::pair<char, Rgba>> entries) {
        for (const auto& [ch, colour] : entries) set(ch, colour);
    }
    void set(char ch, Rgba colour) {
        colours_[static_cast<unsigned char>(ch)] = colour;
        known_[static_cast<unsigned char>(ch)] = true;
    }
    bool has(char ch) const { return known_[static_cast<unsigned char>(ch)]; }
    Rgba operator[](char ch) const { return colours_[static_cast<unsigned char>(ch)]; }

  private:
    std::array<Rgba, 256> colours_{};
    std::array<bool, 256> known_{};
};

// Paints hand-written rows onto an image at (ox, oy). Characters the palette
// does not know (usually '.') leave the image untouched. A typo in a row is a
// bug in this program, so it stops with a message rather than drawing garbage.
void paint(Image& img, const std::vector<std::string_view>& rows, const Palette& pal, int ox = 0,
           int oy = 0) {
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char ch = rows[y][x];
            if (ch == '.') continue;
            if (!pal.has(ch)) {
                std::cerr << "make_art: no colour for '" << ch << "' at row " << y << "\n";
                std::exit(1);
            }
            img.set(ox + static_cast<int>(x), oy + static_cast<int>(y), pal[ch]);
        }
    }
}

// Builds a whole picture from rows that must match its size exactly.
Image from_rows(int w, int h, const std::vector<std::string_view>& rows, const Palette& pal) {
    bool fits = rows.size() == static_cast<std::size_t>(h);
    for (const std::string_view row : rows)
        fits = fits && row.size() == static_cast<std::size_t>(w);
    if (!fits) {
        std::cerr << "make_art: pixel rows do not make a " << w << "x" << h << " picture\n";
        std::exit(1);
    }
    Image img(w, h);
    paint(img, rows, pal);
    return img;
}

// ---------------------------------------------------------------------------
// Deterministic noise. We avoid <random> distributions on purpose: their
// output is not the same across standard libraries.

std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// A value in [0, 100) fixed by the position and the seed.
int roll(int x, int y, std::uint32_t seed) {
    std::uint32_t h = mix(seed * 0x9e3779b9u + 0x632be5abu);
    h = mix(h ^ static_cast<std::uint32_t>(x) * 0x85ebca6bu);
    h = mix(h ^ static_cast<std::uint32_t>(y) * 0xc2b2ae35u);
    return static_cast<int>(h % 100u);
}

// A tiny xorshift generator for placing things, always started from a constant.
class Xorshift {
  public:
    explicit Xorshift(std::uint32_t seed) : s_(seed ? seed : 0x2545f491u) {}
    std::uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

  private:
    std::uint32_t s_;
};

int wrap(int v, int n) {
    return ((v % n) + n) % n;
}

// ---------------------------------------------------------------------------
// Tiles (16x16, all of them tile seamlessly with themselves)

constexpr int kTile = 16;

namespace dirt_colours {
constexpr Rgba base = rgb(139, 98, 64);
constexpr Rgba mid = rgb(125, 87, 56);
constexpr Rgba dark = rgb(96, 66, 42);
constexpr Rgba light = rgb(168, 124, 85);
}  // namespace dirt_colours

void fill_dirt(Image& img, std::uint32_t seed) {
    using namespace dirt_colours;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int r = roll(x, y, seed);
            Rgba c = base;
            if (r < 9) {
                c = dark;
            } else if (r < 16) {
                c = light;
            } else if (r < 48) {
                c = mid;
            }
            img.set(x, y, c);
        }
    }
    // A few small clumps: a dark speck with a lighter rim on top.
    Xorshift rng(seed * 7919u + 13u);
    for (int i = 0; i < 5; ++i) {
        const int x = rng.below(img.width());
        const int y = rng.below(img.height());
        img.set(x, y, dark);
        img.set(wrap(x + 1, img.width()), y, dark);
        img.set(x, wrap(y - 1, img.height()), light);
    }
}

Image make_dirt() {
    Image img(kTile, kTile);
    fill_dirt(img, 1);
    return img;
}

Image make_grass() {
    Image img(kTile, kTile);
    fill_dirt(img, 1);  // the same dirt as the dirt tile, so they sit well together

    const Rgba top = rgb(132, 198, 78);
    const Rgba light = rgb(108, 178, 62);
    const Rgba mid = rgb(86, 154, 48);
    const Rgba dark = rgb(62, 122, 36);
    const Rgba edge = rgb(46, 94, 28);
    const Rgba dirt_shadow = rgb(92, 62, 38);

    // How far the grass reaches down in each column; the ragged values give the
    // band its jagged lower edge, with a few blades hanging into the dirt.
    constexpr std::array<int, kTile> depth = {4, 5, 4, 3, 4, 6, 5, 4, 3, 4, 5, 7, 5, 4, 3, 4};
    for (int x = 0; x < kTile; ++x) {
        const int d = depth[static_cast<std::size_t>(x)];
        for (int y = 0; y < d; ++y) {
            const int r = roll(x, y, 2);
            Rgba c = mid;
            if (y == 0) {
                c = r < 70 ? top : light;
            } else if (y == d - 1) {
                c = edge;
            } else if (r < 30) {
                c = light;
            } else if (r < 45) {
                c = dark;
            }
            img.set(x, y, c);
        }
        img.set(x, d, dirt_shadow);
    }
    return img;
}

Image make_planks() {
    const Palette pal{
        {'L', rgb(206, 160, 102)},  // lit plank top edge
        {'W', rgb(184, 138, 82)},   // plank
        {'w', rgb(166, 121, 70)},   // grain
        {'d', rgb(142, 100, 56)},   // plank bottom edge
        {'S', rgb(96, 64, 36)},     // seam
        {'n', rgb(64, 56, 52)},     // nail
    };
    // Four boards, each three rows tall plus a seam, with their end joints
    // staggered like a real floor and a nail either side of every joint.
    return from_rows(kTile, kTile,
                     {
                         "LLLLLSLLLLLLLLLL",
                         "WnWWWSWnwwWWWWWW",
                         "dddddSdddddddddd",
                         "SSSSSSSSSSSSSSSS",
                         "LLLLLLLLLLLLSLLL",
                         "WWwwWWWWWWnWSWnW",
                         "ddddddddddddSddd",
                         "SSSSSSSSSSSSSSSS",
                         "LLSLLLLLLLLLLLLL",
                         "nWSWnWWWwwwWWWWW",
                         "ddSddddddddddddd",
                         "SSSSSSSSSSSSSSSS",
                         "LLLLLLLLLSLLLLLL",
                         "WWWwwWWnWSWnWWww",
                         "dddddddddSdddddd",
                         "SSSSSSSSSSSSSSSS",
                     },
                     pal);
}

Image make_log() {
    const Palette pal{
        {'B', rgb(108, 78, 48)},   // bark
        {'b', rgb(124, 92, 58)},   // lit ridge
        {'h', rgb(140, 106, 68)},  // ridge highlight
        {'g', rgb(62, 42, 26)},    // groove
        {'m', rgb(84, 60, 36)},    // groove edge
    };
    // Bark seen from the side: deep vertical grooves that wander a little and
    // break now and then, with lit ridges between them.
    return from_rows(kTile, kTile,
                     {
                         "gmBbhBmgBbBmgmBh",
                         "gmBbhBmgBbhBgmBb",
                         "mgBbhBmgBbhBgmBb",
                         "mgBbBBgmBbhBmgBb",
                         "mgBhbBgmBbhBmgBB",
                         "gmBhbBgmBBbBmgBb",
                         "gmBhbBmgBbBBmgbh",
                         "gmBhbBmgBhbBgmbh",
                         "BgmBbBmgBhbBgmBh",
                         "BgmBbhBBBhbBgmBh",
                         "BgmBbhBmgBbBmgBb",
                         "mgBBbhBmgBbBmgBb",
                         "mgBbBhBgmBbhBBBb",
                         "gmBbBhBgmBbhBmgB",
                         "gmBbBhBmgBbhBmgB",
                         "gmBbhBmgBBbBmgBh",
                     },
                     pal);
}

Image make_leaf() {
    const Rgba shade = rgb(30, 78, 26);
    const Rgba dark = rgb(44, 104, 34);
    const Rgba mid = rgb(62, 136, 44);
    const Rgba light = rgb(88, 164, 58);
    const Rgba glint = rgb(130, 196, 84);

    Image img(kTile, kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            img.set(x, y, roll(x, y, 5) < 50 ? shade : dark);
        }
    }
    // Overlapping clumps of leaves, lit from the top left. Positions wrap so
    // that the tile repeats without a visible seam.
    Xorshift rng(0x1eaf5u);
    for (int i = 0; i < 14; ++i) {
        const int cx = rng.below(kTile);
        const int cy = rng.below(kTile);
        const int radius = 2 + rng.below(2);
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int dist2 = dx * dx + dy * dy;
                if (dist2 > radius * radius + 1) continue;
                Rgba c = mid;
                const int lit = -dx - dy;  // > 0 towards the top left
                if (dist2 >= radius * radius - 1 && lit < 0) {
                    c = dark;
                } else if (lit >= radius) {
                    c = glint;
                } else if (lit > 0) {
                    c = light;
                }
                img.set(wrap(cx + dx, kTile), wrap(cy + dy, kTile), c);
            }
        }
    }
    // Scattered gaps of deep shade keep it looking like foliage, not blobs.
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (roll(x, y, 6) < 6) img.set(x, y, shade);
        }
    }
    return img;
}

// Cobblestone: a wrapped Voronoi pattern of stones with dark mortar between
// them, each stone lit on its top-left rim and shaded at the bottom right.
struct StoneMap {
    std::array<int, kTile * kTile> cell{};
    int at(int x, int y) const {
        return cell[static_cast<std::size_t>(wrap(y, kTile) * kTile + wrap(x, kTile))];
    }
    bool mortar(int x, int y) const { return at(x, y) != at(x + 1, y) || at(x, y) != at(x, y + 1); }
};

constexpr std::array<std::pair<int, int>, 9> kStoneCentres = {{
    {2, 2},
    {9, 1},
    {14, 5},
    {5, 7},
    {11, 9},
    {1, 11},
    {7, 13},
    {14, 14},
    {3, 15},
}};

StoneMap make_stone_map() {
    StoneMap map;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            int best = 0;
            int best_d = 1 << 30;
            for (std::size_t i = 0; i < kStoneCentres.size(); ++i) {
                int dx = std::abs(x - kStoneCentres[i].first);
                int dy = std::abs(y - kStoneCentres[i].second);
                dx = std::min(dx, kTile - dx);
                dy = std::min(dy, kTile - dy);
                const int d = dx * dx + dy * dy;
                if (d < best_d) {
                    best_d = d;
                    best = static_cast<int>(i);
                }
            }
            map.cell[static_cast<std::size_t>(y * kTile + x)] = best;
        }
    }
    return map;
}

// How a wall of stones is drawn: the mortar between the stones, their lit upper-left rims and
// shaded lower-right ones, each stone's grey, and a speckle over them (a cell `dark_below` in
// 100 of the roll darker by `dark_by`, up to `light_below` lighter by `light_by`), the blue
// and green lifted or lowered from the grey by `green` and `blue`.
struct StoneLook {
    Rgba mortar, shadow, rim;
    std::array<int, kStoneCentres.size()> tone;
    int seed;
    int dark_below, dark_by, light_below, light_by;
    int green, blue;
};

Image paint_stones(const StoneMap& map, const StoneLook& look) {
    Image img(kTile, kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (map.mortar(x, y)) {
                img.set(x, y, look.mortar);
                continue;
            }
            if (map.mortar(x - 1, y) || map.mortar(x, y - 1)) {
                img.set(x, y, look.rim);
                continue;
            }
            if (map.mortar(x + 1, y) || map.mortar(x, y + 1)) {
                img.set(x, y, look.shadow);
                continue;
            }
            int t = look.tone[static_cast<std::size_t>(map.at(x, y))];
            const int r = roll(x, y, look.seed);
            if (r < look.dark_below) {
                t -= look.dark_by;
            } else if (r < look.light_below) {
                t += look.light_by;
            }
            img.set(x, y, rgb(t, t + look.green, t + look.blue));
        }
    }
    return img;
}

Image make_stone() {
    return paint_stones(make_stone_map(), StoneLook{rgb(76, 76, 80),
                                                    rgb(104, 104, 108),
                                                    rgb(170, 170, 174),
                                                    {138, 124, 146, 130, 142, 120, 134, 126, 144},
                                                    9,
                                                    12,
                                                    12,
                                                    20,
                                                    10,
                                                    0,
                                                    3});
}

Image make_iron() {
    Image img = make_stone();
    const Palette pal{
        {'o', rgb(226, 170, 138)},  // iron
        {'O', rgb(240, 200, 170)},  // glint
        {'d', rgb(172, 112, 84)},   // rusty edge
    };
    // Small nuggets of ore sitting on the stones.
    const std::vector<std::string_view> nugget = {".Oo", "ood", ".d."};
    const std::vector<std::string_view> fleck = {"Oo", "od"};
    paint(img, nugget, pal, 2, 3);
    paint(img, nugget, pal, 10, 2);
    paint(img, fleck, pal, 6, 8);
    paint(img, nugget, pal, 11, 10);
    paint(img, fleck, pal, 2, 12);
    paint(img, fleck, pal, 7, 14);
    return img;
}

// Bedrock: the stone pattern in near-black tones, its stones split by hairline cracks, so it
// reads as rock no pickaxe breaks.
Image make_bedrock() {
    const StoneMap map = make_stone_map();
    const Rgba mortar = rgb(18, 16, 22);
    Image img = paint_stones(map, StoneLook{mortar,
                                            rgb(34, 32, 40),
                                            rgb(82, 78, 90),
                                            {56, 48, 62, 52, 58, 46, 54, 50, 60},
                                            21,
                                            14,
                                            10,
                                            22,
                                            8,
                                            -2,
                                            6});
    // Hairline cracks across the stones.
    const std::vector<std::string_view> crack = {"k..", ".k.", ".kk", "..k"};
    const Palette pal{{'k', mortar}};
    paint(img, crack, pal, 3, 9);
    paint(img, crack, pal, 11, 3);
    return img;
}

// An ore: the stone with nuggets of a colour on its stones, lit on their top left.
Image ore_on_stone(Rgba ore, Rgba glint, Rgba edge, std::initializer_list<std::pair<int, int>> big,
                   std::initializer_list<std::pair<int, int>> small) {
    Image img = make_stone();
    const Palette pal{{'o', ore}, {'O', glint}, {'d', edge}};
    const std::vector<std::string_view> nugget = {".Oo.", "Oood", "oodd", ".dd."};
    const std::vector<std::string_view> fleck = {"Oo", "od"};
    for (const auto& [x, y] : big) paint(img, nugget, pal, x, y);
    for (const auto& [x, y] : small) paint(img, fleck, pal, x, y);
    return img;
}

Image make_gold() {
    return ore_on_stone(rgb(236, 190, 40), rgb(255, 240, 150), rgb(168, 118, 20), {{1, 2}, {9, 8}},
                        {{10, 2}, {4, 10}, {13, 13}, {6, 5}});
}

// Ruby: red gems set in the stone, each cut with a bright facet and a dark one.
Image make_ruby() {
    Image img = make_stone();
    const Palette pal{
        {'W', rgb(255, 214, 222)},  // glint
        {'p', rgb(244, 86, 110)},   // lit facet
        {'R', rgb(206, 22, 52)},    // gem
        {'r', rgb(132, 8, 34)},     // dark facet
        {'k', rgb(70, 10, 24)},     // setting
    };
    const std::vector<std::string_view> gem = {".kpk.", "kWpRk", "kpRrk", ".krk."};
    const std::vector<std::string_view> chip = {"pR", "Rr"};
    paint(img, gem, pal, 2, 2);
    paint(img, gem, pal, 9, 9);
    paint(img, chip, pal, 11, 3);
    paint(img, chip, pal, 3, 11);
    return img;
}

// A sapling: a thin stem with two pairs of young leaves, on a clear ground like the flower.
Image make_sapling() {
    const Palette pal{
        {'L', rgb(140, 206, 90)},  // leaf highlight
        {'G', rgb(88, 164, 56)},   // leaf
        {'g', rgb(50, 112, 34)},   // leaf shade
        {'S', rgb(120, 86, 50)},   // stem
        {'s', rgb(86, 60, 34)},    // stem shade
    };
    return from_rows(kTile, kTile,
                     {
                         "................",
                         "................",
                         "................",
                         ".......LG.......",
                         "......LGGg......",
                         "...LL..Gg..LG...",
                         "..LGGG.Ss.GGGg..",
                         "...gGGgSsgGGg...",
                         ".....ggSsg......",
                         ".......Ss.......",
                         "....LGgSs.......",
                         "...LGGGSsgGL....",
                         "....ggGSsGGGg...",
                         ".......Ss.ggg...",
                         ".......Ss.......",
                         "......sSSs......",
                     },
                     pal);
}

// A block cut from a precious ore: a bevelled face, lit on its top and left edges, with a shine
// across it and a faint pattern of the ore's grain.
Image polished_block(Rgba light, Rgba face, Rgba shade, Rgba dark, Rgba shine, std::uint32_t seed) {
    Image img(kTile, kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            Rgba c = face;
            if (x == 0 || y == 0) {
                c = light;
            } else if (x == kTile - 1 || y == kTile - 1) {
                c = dark;
            } else if (x == 1 || y == 1) {
                c = shine;
            } else if (x == kTile - 2 || y == kTile - 2) {
                c = shade;
            } else if (roll(x, y, seed) < 14) {
                c = shade;
            }
            img.set(x, y, c);
        }
    }
    // The shine: a short diagonal streak near the top left.
    for (int i = 0; i < 5; ++i) {
        img.set(4 + i, 8 - i, shine);
        img.set(5 + i, 8 - i, light);
    }
    return img;
}

Image make_gold_block() {
    return polished_block(rgb(255, 236, 140), rgb(232, 184, 42), rgb(196, 146, 28),
                          rgb(140, 96, 16), rgb(255, 250, 210), 31);
}

Image make_ruby_block() {
    return polished_block(rgb(250, 120, 140), rgb(198, 24, 54), rgb(156, 14, 40), rgb(96, 6, 26),
                          rgb(255, 200, 210), 37);
}

Image make_red_flower() {
    const Palette pal{
        {'p', rgb(244, 96, 92)},   // petal highlight
        {'R', rgb(212, 36, 40)},   // petal
        {'r', rgb(150, 20, 30)},   // petal shade
        {'Y', rgb(252, 214, 60)},  // centre
        {'y', rgb(214, 150, 30)},  // centre shade
        {'G', rgb(70, 150, 46)},   // stem / leaf
        {'L', rgb(104, 182, 66)},  // leaf highlight
        {'g', rgb(42, 100, 30)},   // leaf shade
    };
    return from_rows(kTile, kTile,
                     {
                         "................",
                         "......pRR.......",
                         "...pR.pRRr.pR...",
                         "..pRRRpRRrpRRr..",
                         "..pRRRRrRRRRRr..",
                         "...RRRrYYrRRr...",
                         ".pRRRrYYyyrRRRr.",
                         ".pRRRrYyyyrRRRr.",
                         "..rRRRryyrRRRr..",
                         "...rrRRrrRRrr...",
                         "....rrrGGrrr....",
                         ".......Gg.......",
                         "..LLL..Gg.......",
                         "..gLLL.Gg.LLg...",
                         "...ggLGGgLLg....",
                         "......GGgg......",
                     },
                     pal);
}

// ---------------------------------------------------------------------------
// The player, facing left

Image make_player() {
    const Palette pal{
        {'H', rgb(88, 52, 28)},     // hair
        {'h', rgb(120, 76, 40)},    // hair highlight
        {'S', rgb(238, 192, 152)},  // skin
        {'s', rgb(206, 152, 114)},  // skin shade
        {'E', rgb(36, 30, 60)},     // eye
        {'M', rgb(170, 88, 78)},    // mouth
        {'T', rgb(54, 126, 196)},   // shirt
        {'t', rgb(36, 92, 150)},    // shirt shade
        {'k', rgb(28, 66, 112)},    // shirt outline
        {'b', rgb(70, 48, 30)},     // belt
        {'P', rgb(74, 72, 120)},    // trousers
        {'p', rgb(52, 50, 90)},     // trousers shade
        {'F', rgb(60, 40, 26)},     // shoes
        {'f', rgb(36, 24, 16)},     // shoe soles
    };
    return from_rows(
        12, 24,
        {
            "...hhHHHH...", "..hhHHHHHHH.", ".hHHHHHHHHH.", ".HHHSSHHHHH.", ".SSSSSSsHHH.",
            ".SESSSSsHHH.", "SSSSSSSsHH..", ".SMSSSSsH...", "..SSSSss....", "...kTTTTk...",
            "..kTTTTTTk..", "..TTtTTtTt..", "..TTtTTtTt..", "..TTtTTtTt..", "..TTtSStTt..",
            "..bbbSSbbb..", "...PPPPPPp..", "...PPPpPPp..", "...PPPpPPp..", "...PPPpPPp..",
            "...PPp.PPp..", "...PPp.PPp..", ".FFFFF.FFFF.", ".fffff.ffff.",
        },
        pal);
}

// ---------------------------------------------------------------------------
// The gamepad's cursor: a small white cross outlined in black, so it shows on the sky and on
// every tile alike. Its centre is the pixel at (7, 7), the point it aims at.

// clang-format off
const std::vector<std::string_view> kPadCursorRows = {
    "......kkk......",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "kkkkkkkWkkkkkkk",
    "kWWWWWWWWWWWWWk",
    "kkkkkkkWkkkkkkk",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "......kWk......",
    "......kkk......",
};
// clang-format on

Image make_pad_cursor() {
    return from_rows(15, 15, kPadCursorRows,
                     Palette{{'k', rgb(0, 0, 0)}, {'W', rgb(255, 255, 255)}});
}

// ---------------------------------------------------------------------------
// Pickaxes: one drawing, a palette for each head

// clang-format off
const std::vector<std::string_view> kPickaxeRows = {
    "................",
    "....ooooo.......",
    "...oLLLLXoo.....",
    "....ooXXXXXo....",
    "......ooXXXXo...",
    ".........oXXxo..",
    "........oHoXxo..",
    ".......oHho.Xxo.",
    "......oHho..oxo.",
    ".....oHho....oo.",
    "....oHho........",
    "...oHho.........",
    "..oHho..........",
    ".oHho...........",
    ".ohoo...........",
    "..o.............",
};
// clang-format on

Palette pickaxe_palette(Rgba light, Rgba head, Rgba head_shade) {
    return Palette{
        {'o', rgb(44, 30, 20)},    // outline
        {'H', rgb(176, 126, 72)},  // handle
        {'h', rgb(124, 84, 46)},   // handle shade
        {'L', light},
        {'X', head},
        {'x', head_shade},
    };
}

Image make_wooden_pickaxe() {
    return from_rows(kTile, kTile, kPickaxeRows,
                     pickaxe_palette(rgb(214, 170, 110), rgb(168, 120, 66), rgb(120, 82, 44)));
}

Image make_stone_pickaxe() {
    return from_rows(kTile, kTile, kPickaxeRows,
                     pickaxe_palette(rgb(176, 176, 180), rgb(132, 132, 136), rgb(92, 92, 96)));
}

Image make_iron_pickaxe() {
    return from_rows(kTile, kTile, kPickaxeRows,
                     pickaxe_palette(rgb(232, 236, 244), rgb(188, 194, 208), rgb(120, 128, 144)));
}

Image make_gold_pickaxe() {
    return from_rows(kTile, kTile, kPickaxeRows,
                     pickaxe_palette(rgb(255, 238, 150), rgb(234, 186, 44), rgb(164, 114, 18)));
}

Image make_ruby_pickaxe() {
    return from_rows(kTile, kTile, kPickaxeRows,
                     pickaxe_palette(rgb(252, 140, 160), rgb(208, 28, 60), rgb(130, 10, 38)));
}

// ---------------------------------------------------------------------------
// Marks drawn over the world: the cracks of a tile being mined, a stage a quarter of its mining
// time, and the speaker-off mark shown while the sound is muted. Both are drawn at 16 and 12
// pixels and doubled, so their pixels are the tiles' size on the screen.

constexpr int kCrackStages = 4;

// Each pixel of the cracks is the stage (1 to 4) from which it shows.
// clang-format off
const std::vector<std::string_view> kCrackRows = {
    "...4............",
    "....4.....4.....",
    ".....3....4.....",
    ".....3...3......",
    "......3..3....4.",
    "..4...2.2....4..",
    "...3...2....3...",
    "....22.1.223....",
    "......11........",
    ".....2.1........",
    "....3...2.......",
    "...3....2.......",
    "..4......3......",
    ".4.......3...4..",
    ".........4..4...",
    "..........44....",
};
// clang-format on

// Every pixel doubled.
Image doubled(const Image& img) {
    Image out(img.width() * 2, img.height() * 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, img.get(x / 2, y / 2));
    return out;
}

Image make_crack(int stage) {
    Palette pal{};
    for (int s = 1; s <= kCrackStages; ++s)
        if (s <= stage) pal.set(static_cast<char>('0' + s), Rgba{24, 20, 18, 210});
    // The stages still to come are left clear.
    for (int s = stage + 1; s <= kCrackStages; ++s) pal.set(static_cast<char>('0' + s), kClear);
    return doubled(from_rows(kTile, kTile, kCrackRows, pal));
}

// clang-format off
const std::vector<std::string_view> kMutedRows = {
    "............",
    "....oo......",
    "...oWo......",
    "oooWWo.r...r",
    "oWWWWo.rr.rr",
    "oWWWWo..rrr.",
    "oWWWWo..rrr.",
    "oWWWWo.rr.rr",
    "oooWWo.r...r",
    "...oWo......",
    "....oo......",
    "............",
};
// clang-format on

Image make_muted() {
    const Palette pal{
        {'o', rgb(30, 30, 34)},     // outline
        {'W', rgb(236, 236, 240)},  // the speaker
        {'r', rgb(210, 36, 36)},    // the cross
    };
    return doubled(from_rows(12, 12, kMutedRows, pal));
}

// ---------------------------------------------------------------------------
// The window icon: a grass block with a stone pickaxe resting over it.

// The icon's pickaxe is drawn at full size: one-pixel outlines look far
// cleaner than the 16x16 tool scaled up.
// clang-format off
const std::vector<std::string_view> kIconPickaxeRows = {
    "............oooo................",
    "........ooooLLLLooo.............",
    ".......oLLLLXXLLLLLoo...........",
    "......oLXXXXXXXXXXLLLo..........",
    "......oXxxxxxXXXXXXXLLoo........",
    ".......ooooooxxxXXXXXLLLo.......",
    ".............ooxxxXXXXXLo.......",
    "...............ooxxXXXXLLo......",
    ".................oxxXXXXLLo.....",
    "................ohhxxXXXXLo.....",
    "...............ohhHHxxXXXLLo....",
    "..............ohhHHHoxxXXXLo....",
    ".............ohhHHHo.oxXXXLo....",
    "............ohhHHHo..oxxXXLLo...",
    "...........ohhHHHo....oxXXLLo...",
    "..........ohhHHHo.....oxXXXLo...",
    ".........ohhHHHo.......oxXXLo...",
    "........ohhHHHo........oxXXo....",
    ".......ohhHHHo.........oxXLo....",
    "......ohhHHHo..........oxXLo....",
    ".....ohhHHHo...........oxXLo....",
    "....ohhHHHo............oXXo.....",
    "...ohhHHHo..............oo......",
    "..ohhHHHo.......................",
    ".ohhHHHo........................",
    "ohhHHHo.........................",
    ".oHHHo..........................",
    "..oHo...........................",
    "...o............................",
};
// clang-format on

Image make_icon() {
    Image icon(32, 32);
    const Image grass = make_grass();
    const Image dirt = make_dirt();
    const Rgba outline = rgb(34, 26, 18);

    // A 22x22 block: the grass tile on top, dirt below, with a dark outline.
    constexpr int bx = 1, by = 9, bs = 22;
    for (int y = 0; y < bs; ++y) {
        for (int x = 0; x < bs; ++x) {
            const bool edge = x == 0 || y == 0 || x == bs - 1 || y == bs - 1;
            // Inside the outline the tiles repeat, grass over its own dirt.
            const int tx = (x - 1) % kTile, ty = y - 1;
            const Rgba c = edge         ? outline
                           : ty < kTile ? grass.get(tx, ty)
                                        : dirt.get(tx, ty % kTile);
            icon.set(bx + x, by + y, c);
        }
    }
    const Palette pal = pickaxe_palette(rgb(184, 184, 188), rgb(138, 138, 142), rgb(94, 94, 98));
    paint(icon, kIconPickaxeRows, pal, 2, 1);
    return icon;
}

// ---------------------------------------------------------------------------
// The icon in the desktop's icon theme, at each size it is looked up at.

// Each size is drawn from the same 32x32 design on a grid of whole pixels: at
// 64, 128 and 256 every pixel of the design is a square of 2, 4 or 8 pixels, so
// the edges stay as sharp as in the window icon. At 48 the design's pixels are
// one or two pixels wide in turn (rows and columns alike), never blended.
Image draw_icon_at(const Image& design, int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            img.set(x, y, design.get(x * design.width() / size, y * design.height() / size));
        }
    }
    return img;
}

constexpr std::array<int, 5> kThemeIconSizes = {32, 48, 64, 128, 256};

// ---------------------------------------------------------------------------
// What is drawn: a picture for every tile but air and for every tool of core/content.h, in the
// table's order. A row of the table without its drawing here does not compile.

struct Drawing {
    std::string_view name;
    Image (*draw)();
};

constexpr auto tile_drawings = std::to_array<Drawing>({
    {"grass", make_grass},
    {"dirt", make_dirt},
    {"wood", make_planks},
    {"raw_wood", make_log},
    {"leaf", make_leaf},
    {"red_flower", make_red_flower},
    {"stone", make_stone},
    {"iron", make_iron},
    {"bedrock", make_bedrock},
    {"gold", make_gold},
    {"ruby", make_ruby},
    {"sapling", make_sapling},
    {"gold_block", make_gold_block},
    {"ruby_block", make_ruby_block},
});

constexpr auto tool_drawings = std::to_array<Drawing>({
    {"wooden_picaxe", make_wooden_pickaxe},
    {"stone_picaxe", make_stone_pickaxe},
    {"iron_picaxe", make_iron_pickaxe},
    {"gold_picaxe", make_gold_pickaxe},
    {"ruby_picaxe", make_ruby_pickaxe},
});

static_assert(
    tile_drawings.size() == content::tiles.size() - 1 &&
        [] {
            for (std::size_t i = 0; i < tile_drawings.size(); ++i)
                if (tile_drawings[i].name != content::tiles[i + 1].name) return false;
            return true;
        }(),
    "every tile but air, in the catalogue's order, has its drawing");

static_assert(
    tool_drawings.size() == content::tools.size() &&
        [] {
            for (std::size_t i = 0; i < tool_drawings.size(); ++i)
                if (tool_drawings[i].name != content::tools[i].name) return false;
            return true;
        }(),
    "every tool, in the table's order, has its drawing");

// ---------------------------------------------------------------------------
// PNG writing, by SDL2_image (libpng underneath): the same pixels always give
// the same bytes.

bool write_png(const std::filesystem::path& path, const Image& img) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(img.width() * img.height() * 4));
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgba c = img.get(x, y);
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        }
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        bytes.data(), img.width(), img.height(), 32, img.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    const bool saved = IMG_SavePNG(surface, path.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool write_all(const std::filesystem::path& root,
               const std::vector<std::pair<std::string, Image>>& pictures) {
    for (const auto& [name, image] : pictures) {
        const std::filesystem::path path = root / name;
        if (!write_png(path, image)) {
            std::cerr << "make_art: cannot write " << path.string() << ": " << IMG_GetError()
                      << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool theme = argc == 3 && std::string_view(argv[1]) == "--theme-icons";
    if (argc != 2 && !theme) {
        std::cerr << "usage: make_art OUTPUT_DIR\n"
                     "       make_art --theme-icons THEME_DIR\n";
        return 1;
    }
    const std::filesystem::path root = argv[argc - 1];

    if (theme) {
        // THEME_DIR/NxN/apps/quarrytale.png, as the hicolor theme lays them out.
        const Image design = make_icon();
        std::vector<std::pair<std::string, Image>> icons;
        for (const int size : kThemeIconSizes) {
            const std::string n = std::to_string(size);
            icons.emplace_back(n + "x" + n + "/apps/quarrytale.png", draw_icon_at(design, size));
        }
        return write_all(root, icons) ? 0 : 1;
    }

    std::vector<std::pair<std::string, Image>> pictures = {{"icon.png", make_icon()}};
    for (const Drawing& d : tile_drawings)
        pictures.emplace_back("tiles/" + std::string(d.name) + ".png", d.draw());
    pictures.emplace_back("player/idle.png", make_player());
    pictures.emplace_back("pad_cursor.png", make_pad_cursor());
    for (const Drawing& d : tool_drawings)
        pictures.emplace_back("items/tools/" + std::string(d.name) + ".png", d.draw());
    for (int stage = 1; stage <= kCrackStages; ++stage)
        pictures.emplace_back("marks/crack_" + std::to_string(stage) + ".png", make_crack(stage));
    pictures.emplace_back("marks/muted.png", make_muted());
    return write_all(root, pictures) ? 0 : 1;
}
