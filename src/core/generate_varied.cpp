// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/generate_varied.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/tile_catalogue.h"

namespace {

// Everything is whole numbers, so a seed makes the same world with any compiler and library.

std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// SplitMix64: one stream of numbers from the seed.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        return mix64(state_);
    }
    // A whole number in [0, n), n > 0.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // A whole number in [lo, hi].
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True in `percent` draws out of a hundred.
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::uint64_t state_;
};

// Smooth noise along one axis, in [-1024, 1024]: values drawn at every `wave` cells, eased
// between.
int value_noise(std::uint64_t seed, int x, int wave) {
    const auto lattice = [seed](long long i) {
        return static_cast<int>(mix64(seed ^ mix64(static_cast<std::uint64_t>(i))) % 2049) - 1024;
    };
    const long long i = x / wave;
    const long long f = static_cast<long long>(x % wave) * 1024 / wave;  // [0, 1024)
    const long long eased = f * f * (3 * 1024 - 2 * f) / (1024 * 1024);  // smoothstep
    const long long a = lattice(i), b = lattice(i + 1);
    return static_cast<int>(a + (b - a) * eased / 1024);
}

// Octaves of value noise, summed and scaled back into [-1024, 1024].
int layered_noise(std::uint64_t seed, int x, std::initializer_list<std::pair<int, int>> waves) {
    long long sum = 0, weights = 0;
    std::uint64_t s = seed;
    for (const auto& [wave, weight] : waves) {
        sum += static_cast<long long>(value_noise(s, x, wave)) * weight;
        weights += weight;
        s = mix64(s + 1);
    }
    return static_cast<int>(sum / weights);
}

class Builder {
  public:
    Builder(int cols, int rows, std::uint64_t seed)
        : cols_(cols), rows_(rows), rng_(seed), grid_(cols, rows, tile::air) {}

    TileGrid build() {
        shape_surface();
        lay_ground();
        dig_caves();
        seed_ores();
        lay_bedrock();
        plant();
        return std::move(grid_);
    }

  private:
    // The ground row of every column: hills and valleys of a few octaves, then held to at most
    // two rows of rise or fall from one column to the next, which a jump (about 2.8 rows)
    // always climbs.
    void shape_surface() {
        const std::uint64_t hills = rng_.next(), roughness = rng_.next(), depth = rng_.next();
        amplitude_ = std::clamp(rows_ / 7, 8, 60);
        const int middle = amplitude_ + sky_rows;
        ground_.resize(static_cast<std::size_t>(cols_));
        dirt_.resize(static_cast<std::size_t>(cols_));
        for (int x = 0; x < cols_; ++x) {
            const int n = layered_noise(hills, x, {{240, 45}, {90, 30}, {31, 17}, {9, 8}});
            // Plains where this is low, hills and deep valleys where it is high.
            const int rough = 384 + (value_noise(roughness, x, 400) + 1024) * 640 / 2048;
            const long long lift = std::clamp(5LL * n * rough / (2 * 1024), -1024LL, 1024LL);
            int g = middle + static_cast<int>(amplitude_ * lift / 1024);
            if (x > 0) g = std::clamp(g, ground(x - 1) - max_step, ground(x - 1) + max_step);
            ground_[static_cast<std::size_t>(x)] = g;
            // Three to eight rows of dirt under the grass.
            dirt_[static_cast<std::size_t>(x)] = 3 + (value_noise(depth, x, 45) + 1024) * 5 / 2048;
        }
    }

    void lay_ground() {
        for (int y = 0; y < rows_; ++y)
            for (int x = 0; x < cols_; ++x) {
                const int g = ground(x);
                if (y < g) continue;
                grid_.set_id(x, y,
                             y == g             ? tile::grass
                             : y <= g + dirt(x) ? tile::dirt
                                                : tile::stone);
            }
    }

    // The first row a cave may open in, in column x: under three rows of stone below the dirt,
    // so that no cave breaks the surface.
    int roof(int x) const { return ground(x) + dirt(x) + 4; }
    // The last row a cave may open in: the bedrock below keeps a floor of stone.
    int cave_floor() const { return rows_ - 5; }

    void carve(int x, int y) {
        if (x < 2 || x >= cols_ - 2 || y < roof(x) || y > cave_floor()) return;
        grid_.set_id(x, y, tile::air);
    }
    // The cells within about r of (cx, cy): a 3 × 3 square for r = 1, 5 wide for r = 2.
    void carve_disc(int cx, int cy, int r) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + r) carve(cx + dx, cy + dy);
    }
    // An ellipse rx across and ry up, its lower half flattened so that its floor can be walked.
    void carve_chamber(int cx, int cy, int rx, int ry) {
        const int down = std::max(2, ry * 3 / 5);
        for (int dy = -ry; dy <= down; ++dy)
            for (int dx = -rx; dx <= rx; ++dx) {
                const int r = dy < 0 ? ry : down;
                // dx² / rx² + dy² / r² <= 1, in whole numbers.
                if (dx * dx * r * r + dy * dy * rx * rx <= rx * rx * r * r) carve(cx + dx, cy + dy);
            }
    }

    struct Chamber {
        Cell at;
        int row;  // of the lattice the chambers were placed on
    };

    // Chambers on a jittered lattice, most of them joined by tunnels into one cave system
    // (every chamber but the lonely ones is reached from every other), a few left alone.
    void dig_caves() {
        constexpr int cell_w = 72, cell_h = 44;
        int top = rows_;
        for (int x = 0; x < cols_; ++x) top = std::min(top, roof(x));
        std::vector<Chamber> chambers;
        for (int j = 0; top + j * cell_h + cell_h / 2 < cave_floor(); ++j)
            for (int i = 0; i * cell_w < cols_; ++i) {
                if (!rng_.chance(80)) continue;
                const int x = std::min(cols_ - 3, i * cell_w + rng_.between(12, cell_w - 12));
                const int y = top + j * cell_h + rng_.between(10, cell_h - 10);
                if (x < 3 || y < roof(x) + 9 || y > cave_floor() - 9) continue;
                chambers.push_back({{x, y}, j});
            }
        if (chambers.empty()) return;

        std::vector<bool> lonely(chambers.size());
        for (std::size_t c = 0; c < chambers.size(); ++c) lonely[c] = rng_.chance(8);

        // Candidate tunnels: each chamber to the next one along its lattice row, and to the
        // nearest one across on the row below.
        std::vector<std::pair<std::size_t, std::size_t>> links;
        for (std::size_t a = 0; a < chambers.size(); ++a) {
            if (lonely[a]) continue;
            std::size_t right = chambers.size(), below = chambers.size();
            for (std::size_t b = a + 1; b < chambers.size(); ++b) {
                if (lonely[b]) continue;
                if (chambers[b].row == chambers[a].row && right == chambers.size()) right = b;
                if (chambers[b].row == chambers[a].row + 1 &&
                    (below == chambers.size() ||
                     std::abs(chambers[b].at.x - chambers[a].at.x) <
                         std::abs(chambers[below].at.x - chambers[a].at.x)))
                    below = b;
                if (chambers[b].row > chambers[a].row + 1) break;
            }
            if (right < chambers.size()) links.emplace_back(a, right);
            if (below < chambers.size()) links.emplace_back(a, below);
        }
        for (std::size_t i = links.size(); i > 1; --i)
            std::swap(links[i - 1],
                      links[static_cast<std::size_t>(rng_.below(static_cast<int>(i)))]);

        // A tunnel for every link that joins two systems, and for a few more (loops).
        std::vector<std::size_t> parent(chambers.size());
        std::iota(parent.begin(), parent.end(), std::size_t{0});
        const auto root = [&parent](std::size_t c) {
            while (parent[c] != c) c = parent[c] = parent[parent[c]];
            return c;
        };
        for (const auto& [a, b] : links) {
            const std::size_t ra = root(a), rb = root(b);
            if (ra == rb && !rng_.chance(15)) continue;
            parent[ra] = rb;
            dig_tunnel(chambers[a].at, chambers[b].at);
        }
        for (const Chamber& c : chambers) {
            const int rx = rng_.between(7, 16), ry = rng_.between(5, 9);
            carve_chamber(c.at.x, c.at.y, rx, ry);
            // Lobes beside it, so that no two chambers look alike.
            for (int lobes = rng_.between(1, 3); lobes > 0; --lobes)
                carve_chamber(c.at.x + rng_.between(-rx, rx), c.at.y + rng_.between(-3, 2),
                              rng_.between(4, 8), rng_.between(3, 5));
        }
    }

    // A tunnel that winds from a to b, turning a sixteenth of a turn at a time, mostly towards
    // b; three to five rows high. Kept under the roof and over the floor, it dives under a
    // valley rather than breaking out of it; should it wander too long, it goes straight to b.
    void dig_tunnel(Cell a, Cell b) {
        // The sixteen headings, a cell long, in 1/1024 cells.
        static constexpr int heading[16][2] = {{1024, 0},  {946, 392},   {724, 724},   {392, 946},
                                               {0, 1024},  {-392, 946},  {-724, 724},  {-946, 392},
                                               {-1024, 0}, {-946, -392}, {-724, -724}, {-392, -946},
                                               {0, -1024}, {392, -946},  {724, -724},  {946, -392}};
        const auto toward = [&](long long fx, long long fy) {
            const long long dx = static_cast<long long>(b.x) * 1024 - fx;
            const long long dy = static_cast<long long>(b.y) * 1024 - fy;
            int best = 0;
            long long best_dot = 0;
            for (int k = 0; k < 16; ++k) {
                const long long dot = dx * heading[k][0] + dy * heading[k][1];
                if (k == 0 || dot > best_dot) best = k, best_dot = dot;
            }
            return best;
        };
        long long fx = static_cast<long long>(a.x) * 1024 + 512;
        long long fy = static_cast<long long>(a.y) * 1024 + 512;
        int d = toward(fx, fy);
        const std::uint64_t widths = rng_.next();
        const int limit = 2 * (std::abs(b.x - a.x) + std::abs(b.y - a.y)) + 40;
        for (int step = 0; step < limit; ++step) {
            const int x = static_cast<int>(fx >> 10), y = static_cast<int>(fy >> 10);
            if (std::abs(b.x - x) + std::abs(b.y - y) <= 2) return;
            const int t = toward(fx, fy);
            const int turn = ((t - d + 24) % 16) - 8;  // -8 to 7: the shorter way to t
            if (turn != 0 && rng_.chance(55))
                d = (d + (turn > 0 ? 1 : 15)) % 16;
            else if (rng_.chance(30))
                d = (d + (rng_.chance(50) ? 1 : 15)) % 16;
            fx += heading[d][0];
            fy += heading[d][1];
            const int cx = std::clamp(static_cast<int>(fx >> 10), 2, cols_ - 3);
            const int low = std::min(roof(cx) + 2, cave_floor() - 2);
            fx = static_cast<long long>(cx) * 1024 + (fx & 1023);
            fy = std::clamp(fy, static_cast<long long>(low) * 1024,
                            static_cast<long long>(cave_floor() - 2) * 1024 + 1023);
            const int r = 1 + (value_noise(widths, step, 14) + 1024) * 2 / 2049;  // 1 or 2
            carve_disc(cx, static_cast<int>(fy >> 10), r);
        }
        // Straight on to b from where it got to.
        int x = static_cast<int>(fx >> 10), y = static_cast<int>(fy >> 10);
        while (x != b.x || y != b.y) {
            x += (b.x > x) - (b.x < x);
            y += (b.y > y) - (b.y < y);
            carve_disc(x, y, 2);
        }
    }

    // Ores in veins of stone within their bands: a walk that turns now and then, each cell of
    // stone it crosses within the band turned into the ore, and now and then a cell beside it.
    void seed_ores() {
        struct Veins {
            int cells_per_vein;  // of the band
            int shortest, longest;
        };
        constexpr std::array<Veins, ore_bands.size()> veins = {
            {{500, 6, 16}, {900, 3, 9}, {1400, 2, 5}}};
        constexpr int dirs[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                    {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (std::size_t o = 0; o < ore_bands.size(); ++o) {
            const OreBand& band = ore_bands[o];
            const RowSpan span = band_rows(band, rows_);
            if (span.last < span.first) continue;
            const auto ore_at = [&](int x, int y) {
                if (grid_.has_cell(x, y) && y >= span.first && y <= span.last &&
                    grid_.id(x, y) == tile::stone)
                    grid_.set_id(x, y, band.ore);
            };
            const long long cells = static_cast<long long>(cols_) * (span.last - span.first + 1);
            const long long count = std::max(1LL, cells / veins[o].cells_per_vein);
            for (long long v = 0; v < count; ++v) {
                int x = rng_.between(1, cols_ - 2), y = rng_.between(span.first, span.last);
                int d = rng_.below(8);
                const int length = rng_.between(veins[o].shortest, veins[o].longest);
                for (int i = 0; i < length; ++i) {
                    ore_at(x, y);
                    if (rng_.chance(30)) {
                        const int side = (d + 2) % 8;
                        ore_at(x + dirs[side][0], y + dirs[side][1]);
                    }
                    if (rng_.chance(35)) d = (d + (rng_.chance(50) ? 1 : 7)) % 8;
                    x += dirs[d][0];
                    y += dirs[d][1];
                }
            }
        }
    }

    // The bottom row is bedrock, with a ragged edge of it in the two rows above; so are the two
    // edge columns, from the top down, so that nobody walks off the world either.
    void lay_bedrock() {
        for (int x = 0; x < cols_; ++x) {
            grid_.set_id(x, rows_ - 1, tile::bedrock);
            if (rng_.chance(50) && grid_.id(x, rows_ - 2) != tile::air) {
                grid_.set_id(x, rows_ - 2, tile::bedrock);
                if (rng_.chance(30) && grid_.id(x, rows_ - 3) != tile::air)
                    grid_.set_id(x, rows_ - 3, tile::bedrock);
            }
        }
        for (int y = 0; y < rows_; ++y) {
            grid_.set_id(0, y, tile::bedrock);
            grid_.set_id(cols_ - 1, y, tile::bedrock);
        }
    }

    // Trees in woods and clearings, none within four columns of the middle (where the player
    // starts), and flowers on the grass between.
    void plant() {
        const std::uint64_t woods = rng_.next();
        const int middle = cols_ / 2;
        int last_tree = -100;
        for (int x = 3; x < cols_ - 3; ++x) {
            const int g = ground(x);
            const bool flat = std::abs(ground(x - 1) - g) <= 1 && std::abs(ground(x + 1) - g) <= 1;
            const int density = std::max(0, value_noise(woods, x, 90)) * 36 / 1024;  // 0 to 35
            if (flat && std::abs(x - middle) > 4 && x - last_tree >= 5 &&
                rng_.chance(4 + density) && grow_tree(x, g)) {
                last_tree = x;
                continue;
            }
            if (x != last_tree && grid_.id(x, g - 1) == tile::air && rng_.chance(7))
                grid_.set_id(x, g - 1, tile::red_flower);
        }
    }

    // A tree of four to six rows of trunk on the grass at (x, ground).
    bool grow_tree(int x, int ground) { return plant_tree(grid_, x, ground, rng_.between(4, 6)); }

    int ground(int x) const { return ground_[static_cast<std::size_t>(x)]; }
    int dirt(int x) const { return dirt_[static_cast<std::size_t>(x)]; }

    static constexpr int sky_rows = 24;  // above the highest hill
    static constexpr int max_step = 2;

    int cols_, rows_;
    Rng rng_;
    TileGrid grid_;
    int amplitude_ = 0;
    std::vector<int> ground_, dirt_;
};

}  // namespace

TileGrid generate_varied(GridSize size, std::uint64_t seed) {
    return Builder(std::max(size.cols, 16), std::max(size.rows, 64), seed).build();
}

TileGrid generate_varied(WorldSize size, std::uint64_t seed) {
    return generate_varied(grid_size_of(size), seed);
}

bool plant_tree(TileGrid& grid, int x, int ground, int trunk) {
    const int top = ground - trunk;
    if (trunk < 1 || top - 3 < 0 || !grid.has_cell(x, ground)) return false;
    for (int y = top; y < ground; ++y)
        if (grid.id(x, y) != tile::air && grid.id(x, y) != tile::sapling) return false;
    for (int y = top; y < ground; ++y) grid.set_id(x, y, tile::raw_wood);
    const auto leaf = [&](int lx, int ly) {
        if (grid.has_cell(lx, ly) && grid.id(lx, ly) == tile::air) grid.set_id(lx, ly, tile::leaf);
    };
    leaf(x - 1, top);
    leaf(x + 1, top);
    for (int y = top - 2; y <= top - 1; ++y)
        for (int dx = -2; dx <= 2; ++dx) leaf(x + dx, y);
    for (int dx = -1; dx <= 1; ++dx) leaf(x + dx, top - 3);
    return true;
}

bool grow_sapling(TileGrid& grid, int x, int y, int trunk) {
    if (!grid.has_cell(x, y + 1) || grid.id(x, y) != tile::sapling) return false;
    const TileId below = grid.id(x, y + 1);
    if (below != tile::grass && below != tile::dirt) return false;
    return plant_tree(grid, x, y + 1, trunk);
}

int surface_row(const TileGrid& grid, int x) {
    for (int y = 0; y < grid.rows(); ++y) {
        const TileId id = grid.id(x, y);
        if (id != tile::air && id != tile::red_flower && id != tile::sapling && id != tile::leaf &&
            id != tile::raw_wood)
            return y;
    }
    return grid.rows();
}

std::optional<Cell> find_spawn(const TileGrid& grid) {
    const SolidTiles solid(solid_tiles_of(WorldKind::varied));
    const auto clear = [&](int x, int from, int to) {
        for (int y = std::max(0, from); y <= to; ++y)
            if (solid.is_solid(grid.id(x, y))) return false;
        return true;
    };
    const int middle = grid.cols() / 2;
    for (int i = 0; i <= 2 * grid.cols(); ++i) {
        // The middle, then one column right of it, one left, two right, ...
        const int x = middle + (i % 2 == 1 ? (i + 1) / 2 : -(i / 2));
        if (x < 0 || x + 1 >= grid.cols()) continue;
        const int y = surface_row(grid, x);
        if (y < 3 || y >= grid.rows() || !solid.is_solid(grid.id(x, y))) continue;
        if (clear(x, y - 3, y - 1) && clear(x + 1, y - 3, y - 1)) return Cell{x, y - 3};
    }
    return std::nullopt;
}
