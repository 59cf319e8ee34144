#include "core/world_loader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "core/report.h"

using Json = nlohmann::ordered_json;

namespace {
// The length of the UTF-8 sequence at s[i] and its code point; 0 when it is not valid UTF-8
// (overlong, a surrogate, past U+10FFFF or cut short), as the JSON library judges it.
std::size_t utf8_at(std::string_view s, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned b = byte(i);
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned c = byte(i + k);
        if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

// "\\u" and four lower-case hex digits of a 16-bit unit.
void append_u_escape(std::string& out, char32_t unit) {
    constexpr const char* hex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

// A name as the files write it, as the JSON library dumps it with ASCII only: quoted, the quote
// and backslash escaped, \b \t \n \f \r for those, and every other character outside
// printable ASCII as \uXXXX (a pair of them past U+FFFF). Names that are not valid UTF-8 are
// left to the library, which refuses them.
std::string written_string(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        const std::size_t n = utf8_at(s, i, cp);
        if (n == 0) return Json(s).dump(-1, ' ', true);  // throws
        i += n;
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\r':
                out += "\\r";
                continue;
            default:
                break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            append_u_escape(out, cp);
        } else {
            append_u_escape(out, 0xD800 + ((cp - 0x10000) >> 10));
            append_u_escape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    out += '"';
    return out;
}
}  // namespace

std::string grid_to_json(const TileGrid& grid) {
    // The JSON library's own layout for a list of lists (4-space indent, ASCII only), written
    // straight from the cells: each name is escaped once, and no tree of 16 million strings is
    // built for the largest grid.
    if (grid.rows() == 0) return "[]";
    std::vector<std::string> written(tile::catalogue_size + grid.names().unknown_count());
    for (std::size_t id = 0; id < written.size(); ++id)
        written[id] = written_string(grid.name_of(static_cast<TileId>(id)));
    std::string out;
    out.reserve(grid_json_size(grid));
    out += "[\n";
    for (int y = 0; y < grid.rows(); ++y) {
        if (grid.cols() == 0) {
            out += "    []";
        } else {
            out += "    [\n";
            for (int x = 0; x < grid.cols(); ++x) {
                out += "        ";
                out += written[grid.id(x, y)];
                out += x + 1 < grid.cols() ? ",\n" : "\n";
            }
            out += "    ]";
        }
        out += y + 1 < grid.rows() ? ",\n" : "\n";
    }
    out += ']';
    return out;
}

std::string items_to_json(const ItemCounts& items) {
    // The JSON library's layout for an object, 4-space indented, ASCII only.
    if (items.empty()) return "{}";
    std::string out;
    out.reserve(items_json_size(items));
    out += "{\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += "    ";
        out += written_string(items[i].first);
        out += ": ";
        out += std::to_string(items[i].second);
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    out += '}';
    return out;
}

namespace {
std::size_t written_string_size(std::string_view s) {
    return written_string(s).size();
}
}  // namespace

std::size_t grid_json_size(const TileGrid& grid) {
    const std::size_t rows = static_cast<std::size_t>(grid.rows());
    const std::size_t cols = static_cast<std::size_t>(grid.cols());
    if (rows == 0) return 2;             // "[]"
    if (cols == 0) return 2 + rows * 8;  // rows of "    []"
    // Each name is measured once, however many cells hold it.
    std::vector<std::size_t> cells_of(tile::catalogue_size + grid.names().unknown_count());
    for (int y = 0; y < grid.rows(); ++y)
        for (int x = 0; x < grid.cols(); ++x) ++cells_of[grid.id(x, y)];
    // "[\n", each row "    [\n" ... "    ]" with ",\n" or "\n" after it, "]"; each cell
    // 8 spaces, its name, and ",\n" or "\n".
    std::size_t size = 3 + rows * 12 + (rows - 1) + rows * (cols - 1) + rows * cols * 9;
    for (std::size_t id = 0; id < cells_of.size(); ++id)
        if (cells_of[id] > 0)
            size += cells_of[id] * written_string_size(grid.name_of(static_cast<TileId>(id)));
    return size;
}

std::size_t items_json_size(const ItemCounts& items) {
    if (items.empty()) return 2;  // "{}"
    // "{\n", each entry 4 spaces, its name, ": ", its count and ",\n" or "\n", "}".
    std::size_t size = 3 + (items.size() - 1);
    for (const auto& [name, count] : items)
        size += 7 + written_string_size(name) + std::to_string(count).size();
    return size;
}

namespace {
// A world file whose save would not be read back is refused, so that nothing is played that
// cannot be kept.
bool outgrows_reader(std::size_t written, std::string& error) {
    if (written <= max_world_file_bytes) return false;
    error = "saved, it would take " + std::to_string(written) + " bytes, more than the " +
            std::to_string(max_world_file_bytes) + " a world file may hold";
    return true;
}

// The JSON library takes a NUL byte for the end of the text, so a file with anything after one
// (the zeros a crash can leave at a file's end, say) would pass for valid.
bool holds_nul(std::string_view text, std::string& error) {
    const auto nul = text.find('\0');
    if (nul == std::string_view::npos) return false;
    error = "not valid JSON (a NUL byte at byte " + std::to_string(nul) + ")";
    return true;
}

// What both file readers share: the first reason a file is refused, and refusing every token
// of a kind the file's shape has no place for.
class ShapeReader : public nlohmann::json_sax<Json> {
  public:
    std::string error;

    bool null() override { return wrong_kind(); }
    bool boolean(bool) override { return wrong_kind(); }
    bool binary(binary_t&) override { return wrong_kind(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        return fail(std::string("not valid JSON (") + e.what() + ")");
    }

  protected:
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    // Refuses the token just read, saying where it stands.
    virtual bool wrong_kind() = 0;
};

// Parses `text` with `reader`; false, with the reason in `error`, when the file is refused.
bool read_shape(std::string_view text, ShapeReader& reader, std::string& error) {
    if (holds_nul(text, error)) return false;
    if (Json::sax_parse(text.begin(), text.end(), &reader) && reader.error.empty()) return true;
    error = reader.error.empty() ? "not valid JSON" : reader.error;
    return false;
}

// Reads a grid file as the parser walks it, straight into tile numbers: no tree of the whole
// document is built, and a file of the wrong shape or size is given up at its first wrong token.
class GridReader final : public ShapeReader {
  public:
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<TileId> cells;
    TileNames names;

    bool number_integer(number_integer_t) override { return wrong_kind(); }
    bool number_unsigned(number_unsigned_t) override { return wrong_kind(); }
    bool number_float(number_float_t, const string_t&) override { return wrong_kind(); }
    bool start_object(std::size_t) override { return wrong_kind(); }
    bool key(string_t&) override { return wrong_kind(); }
    bool end_object() override { return wrong_kind(); }

    bool string(string_t& name) override {
        if (depth_ != 2) return wrong_kind();
        if (row_length_ == max_grid_side ||
            cells.size() == static_cast<std::size_t>(max_grid_cells))
            return too_large();
        cells.push_back(id_of(name));
        ++row_length_;
        return error.empty();
    }

    bool start_array(std::size_t) override {
        if (depth_ == 2) return wrong_kind();
        if (depth_ == 1) row_length_ = 0;
        ++depth_;
        return true;
    }

    bool end_array() override {
        --depth_;
        if (depth_ == 0) {
            if (rows == 0) return fail("not a non-empty list of rows");
            return true;
        }
        if (row_length_ == 0)
            return fail("row " + std::to_string(rows) + " is not a non-empty list");
        if (rows == 0) cols = row_length_;
        if (row_length_ != cols)
            return fail("row " + std::to_string(rows) + " has " + std::to_string(row_length_) +
                        " cells, row 0 has " + std::to_string(cols));
        if (++rows > static_cast<std::size_t>(max_grid_side)) return too_large();
        return true;
    }

  private:
    bool too_large() {
        return fail("a grid larger than " + std::to_string(max_grid_side) +
                    " rows or columns, or " + std::to_string(max_grid_cells) + " cells");
    }
    bool wrong_kind() override {
        if (depth_ == 0) return fail("not a non-empty list of rows");
        if (depth_ == 1) return fail("row " + std::to_string(rows) + " is not a non-empty list");
        return fail("cell " + std::to_string(row_length_) + " of row " + std::to_string(rows) +
                    " is not a tile name");
    }
    TileId id_of(const std::string& name) {
        if (auto id = names.number(name)) return *id;
        fail("more than " + std::to_string(std::numeric_limits<TileId>::max()) +
             " different tile names");
        return tile::air;
    }

    int depth_ = 0;
    std::size_t row_length_ = 0;
};
}  // namespace

std::optional<TileGrid> parse_grid(std::string_view text, std::string& error) {
    GridReader reader;
    if (!read_shape(text, reader, error)) return std::nullopt;
    auto grid = TileGrid::from_cells(static_cast<int>(reader.cols), static_cast<int>(reader.rows),
                                     std::move(reader.cells), std::move(reader.names));
    if (outgrows_reader(grid_json_size(grid), error)) return std::nullopt;
    return grid;
}

namespace {
// Reads an items file as the parser walks it. Each name is looked up once in an index, so a file
// of many entries reads in time proportional to its size; a name given twice keeps its first
// place and its last count, as an ordered JSON object does.
class ItemsReader final : public ShapeReader {
  public:
    using Count = ItemCounts::Count;
    std::vector<ItemCounts::Entry> entries;

    bool string(string_t&) override { return wrong_kind(); }
    bool start_array(std::size_t) override { return wrong_kind(); }
    bool end_array() override { return wrong_kind(); }

    bool number_integer(number_integer_t v) override { return count(v); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<Count>::max()))
            return wrong_kind();
        return count(static_cast<Count>(v));
    }
    bool number_float(number_float_t v, const string_t&) override {
        // -2^63 itself is left out: an integer below it, too long for 64 bits, is read as a
        // float rounded to exactly -2^63. Written as an integer, -2^63 is read above.
        if (std::trunc(v) != v || !(v > -0x1p63 && v < 0x1p63)) return wrong_kind();
        return count(static_cast<Count>(v));
    }

    bool start_object(std::size_t) override {
        if (depth_ != 0) return wrong_kind();
        depth_ = 1;
        return true;
    }
    bool key(string_t& name) override {
        key_ = name;
        return true;
    }
    bool end_object() override {
        depth_ = 0;
        return true;
    }

  private:
    bool wrong_kind() override {
        if (depth_ == 0) return fail("not an object of item counts");
        return fail("the count of \"" + key_ + "\" is not a whole number within 64 bits");
    }
    bool count(Count c) {
        if (depth_ != 1) return wrong_kind();
        const auto [it, added] = index_.emplace(key_, entries.size());
        if (added)
            entries.emplace_back(key_, c);
        else
            entries[it->second].second = c;
        return true;
    }

    int depth_ = 0;
    std::string key_;
    std::unordered_map<std::string, std::size_t> index_;
};
}  // namespace

std::optional<ItemCounts> parse_items(std::string_view text, std::string& error) {
    ItemsReader reader;
    if (!read_shape(text, reader, error)) return std::nullopt;
    auto items = ItemCounts::from_unique_entries(std::move(reader.entries));
    if (outgrows_reader(items_json_size(items), error)) return std::nullopt;
    return items;
}

namespace {
namespace fs = std::filesystem;

// A world's name becomes part of two file names. A slash would take them into another folder
// (or, leading, anywhere at all) and a NUL byte would cut them short, so such a name is no
// world's; the start menu never lets one be typed, and the store never follows one. The reason
// when the name is refused, empty when it is not.
std::string refused_name(const std::string& name, const char* doing) {
    if (name.find_first_of(std::string_view("/\0", 2)) == std::string::npos) return {};
    return std::string("cannot ") + doing + " world \"" + name +
           "\": a world name cannot hold / or a NUL byte";
}

// The lock of the world whose staged files are named `staged`: that name with ".lck" for
// ".tmp", no longer than the staged name, so every world that can be saved can be locked.
std::string lock_name_of_staged(const std::string& staged) {
    return staged.substr(0, staged.size() - 4) + ".lck";
}

// The staged file beside a world file, or beside its target when it is a symbolic link.
fs::path staged_beside(FileOps& ops, const fs::path& file) {
    const fs::path target = ops.resolve_link(file);
    return target.parent_path() / staged_name(target.filename().string());
}

// Undoes a save before its grid was replaced. The staged inventory goes first: left alone, it
// would say the grid had been replaced.
void undo_staging(FileOps& ops, const fs::path& staged_items, const fs::path& staged_grid) {
    ops.remove(staged_items);
    if (!ops.exists(staged_items)) ops.remove(staged_grid);
}
}  // namespace

WorldStore::WorldStore(std::filesystem::path root, FileOps& ops, RandomSource random)
    : root_(std::move(root)), ops_(ops), random_(std::move(random)) {}

std::filesystem::path WorldStore::grid_path(const std::string& name) const {
    return root_ / "worlds" / (name + ".json");
}

std::filesystem::path WorldStore::items_path(const std::string& name) const {
    return root_ / "world_items" / (name + ".json");
}

std::nullopt_t WorldStore::fail(const std::string& line) {
    report(line);
    last_error = line;
    return std::nullopt;
}

bool WorldStore::lock_world(const std::string& file_name, WorldLock& lock, std::string& error) {
    if (held_.held() && held_file_ == file_name) return true;
    return lock.take(ops_, lock_folder(), lock_name_of_staged(staged_name(file_name)), error);
}

std::vector<std::string> WorldStore::get_world_names() {
    finish_interrupted_saves();
    std::string error;
    auto entries = ops_.list_dir(root_ / "worlds", error);
    if (!entries) {
        report("cannot list " + (root_ / "worlds").string() + ": " + error);
        return {};
    }
    std::vector<std::string> names;
    for (std::string& e : *entries) {
        if (is_staged_name(e)) continue;
        std::string n;
        for (std::size_t i = 0; i < e.size();) {
            if (e.compare(i, 5, ".json") == 0) {
                i += 5;
            } else {
                n += e[i++];
            }
        }
        names.push_back(std::move(n));
    }
    return names;
}

std::string WorldStore::finish_save(const std::string& file_name) {
    const fs::path items = ops_.resolve_link(root_ / "world_items" / file_name);
    const fs::path staged_grid = staged_beside(ops_, root_ / "worlds" / file_name);
    const fs::path staged_items = items.parent_path() / staged_name(items.filename().string());
    if (ops_.exists(staged_items)) {
        if (ops_.exists(staged_grid)) {
            undo_staging(ops_, staged_items, staged_grid);
            return {};
        }
        // The grid was replaced: the staged inventory, synced before that, is whole.
        std::string error;
        if (!ops_.rename(staged_items, items, error))
            return "cannot replace " + items.string() + ": " + error;
        return sync_folder(ops_, items.parent_path());
    }
    if (ops_.exists(staged_grid)) ops_.remove(staged_grid);
    return {};
}

void WorldStore::finish_interrupted_saves() {
    std::string error;
    const auto grids = ops_.list_dir(root_ / "worlds", error);
    if (!grids) return;  // the listing reports it
    // The staged files that belong to a world; whatever else is staged belongs to none (a new
    // world cut short before its grid was in place) and goes.
    std::set<fs::path> of_a_world;
    for (const std::string& e : *grids) {
        if (is_staged_name(e) || !e.ends_with(".json")) continue;
        const fs::path staged_grid = staged_beside(ops_, root_ / "worlds" / e);
        const fs::path staged_items = staged_beside(ops_, root_ / "world_items" / e);
        of_a_world.insert(staged_grid);
        of_a_world.insert(staged_items);
        if (!ops_.exists(staged_grid) && !ops_.exists(staged_items)) continue;
        WorldLock lock;
        if (!lock_world(e, lock, error)) continue;  // another copy plays it and saves it whole
        if (const std::string why = finish_save(e); !why.empty())
            report("cannot finish the last save of " + (root_ / "worlds" / e).string() + ": " +
                   why);
    }
    for (const char* folder : {"world_items", "worlds"}) {
        const auto entries = ops_.list_dir(root_ / folder, error);
        if (!entries) continue;
        for (const std::string& e : *entries) {
            const fs::path path = root_ / folder / e;
            if (!is_staged_name(e) || of_a_world.count(path)) continue;
            WorldLock lock;
            if (lock.take(ops_, lock_folder(), lock_name_of_staged(e), error)) ops_.remove(path);
        }
    }
}

std::optional<LoadedWorld> WorldStore::load_world(const std::string& name) {
    if (auto why = refused_name(name, "load"); !why.empty()) return fail(why);
    std::string error;
    auto refuse = [&](const std::string& why) {
        return fail("cannot load world \"" + name + "\": " + why);
    };
    auto read = [&](const std::filesystem::path& path) {
        return ops_.read_file(path, max_world_file_bytes, error);
    };

    const std::string file_name = name + ".json";
    WorldLock lock;
    if (!lock_world(file_name, lock, error)) return refuse(error);
    if (auto why = finish_save(file_name); !why.empty())
        return refuse("cannot finish its last save: " + why);
    // Entered, the world stays held by this store.
    auto hold = [&] {
        if (!lock.held()) return;
        held_ = std::move(lock);
        held_file_ = file_name;
    };

    const auto gpath = grid_path(name), ipath = items_path(name);
    auto text = read(gpath);
    if (!text) return refuse("cannot read " + gpath.string() + ": " + error);
    auto grid = parse_grid(*text, error);
    if (!grid) return refuse(gpath.string() + ": " + error);
    if (!ops_.exists(ipath)) {
        LoadedWorld world{std::move(*grid), {}};
        // A world whose files cannot be written now could not be saved at exit either.
        if (auto why = write_world(name, world.grid, world.items); !why.empty()) return refuse(why);
        hold();
        return world;
    }
    if (!(text = read(ipath))) return refuse("cannot read " + ipath.string() + ": " + error);
    auto items = parse_items(*text, error);
    if (!items) return refuse(ipath.string() + ": " + error);
    hold();
    return LoadedWorld{std::move(*grid), std::move(*items)};
}

bool WorldStore::save_world(const std::string& name, const TileGrid& grid,
                            const ItemCounts& items) {
    if (auto why = refused_name(name, "save"); !why.empty()) return fail(why), false;
    std::string error;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error)) {
        return fail("cannot save world \"" + name + "\": " + error), false;
    }
    if (auto why = write_world(name, grid, items); !why.empty()) return fail(why), false;
    return true;
}

std::string WorldStore::write_world(const std::string& name, const TileGrid& grid,
                                    const ItemCounts& items) {
    const auto gpath = grid_path(name), ipath = items_path(name);
    auto failed = [&](const std::filesystem::path& path, const std::string& why) {
        return "cannot save " + path.string() + ": " + why;
    };
    std::string error;
    std::string grid_text, items_text;
    try {
        // A file the reader would refuse is not written: the old one, which it can read, stays.
        if (outgrows_reader(grid_json_size(grid), error)) return failed(gpath, error);
        if (outgrows_reader(items_json_size(items), error)) return failed(ipath, error);
        grid_text = grid_to_json(grid);
        items_text = items_to_json(items);
    } catch (const Json::exception& e) {
        // A name that is not UTF-8 (none is read from a file or made in play).
        return "cannot save world \"" + name + "\": " + e.what();
    }
    for (const auto& path : {gpath, ipath})
        if (!ops_.create_dir(path.parent_path(), error))
            return failed(path, "cannot create its folder: " + error);

    // Both files are written in full, synced, and their folders synced, before either takes its
    // old one's place; the grid is staged first, so a staged inventory always has a staged grid
    // beside it until the grid is replaced.
    StagedFile grid_file, items_file;
    if (error = stage_file(ops_, gpath, grid_text, grid_file); !error.empty())
        return failed(gpath, error);
    if (error = sync_folder(ops_, grid_file.temp.parent_path()); !error.empty()) {
        ops_.remove(grid_file.temp);
        return failed(gpath, error);
    }
    if (error = stage_file(ops_, ipath, items_text, items_file); !error.empty()) {
        ops_.remove(grid_file.temp);
        return failed(ipath, error);
    }
    if (error = sync_folder(ops_, items_file.temp.parent_path()); !error.empty()) {
        undo_staging(ops_, items_file.temp, grid_file.temp);
        return failed(ipath, error);
    }
    // The save counts from this rename on.
    if (!ops_.rename(grid_file.temp, grid_file.path, error)) {
        undo_staging(ops_, items_file.temp, grid_file.temp);
        return failed(gpath, "cannot replace " + grid_file.path.string() + ": " + error);
    }
    std::string first;
    if (error = sync_folder(ops_, grid_file.path.parent_path()); !error.empty())
        first = failed(gpath, error);
    if (!ops_.rename(items_file.temp, items_file.path, error)) {
        // The staged inventory stays: the next listing of the worlds, or entering this one,
        // puts it in place.
        return failed(ipath, "cannot replace " + items_file.path.string() + ": " + error +
                                 " (the new inventory stays staged in " + items_file.temp.string() +
                                 " until the next start)");
    }
    if (error = sync_folder(ops_, items_file.path.parent_path()); !error.empty() && first.empty())
        first = failed(ipath, error);
    return first;
}

bool WorldStore::world_files_exist(const std::string& name) {
    return ops_.exists(grid_path(name)) || ops_.exists(items_path(name));
}

bool WorldStore::make_world(const std::string& name) {
    if (auto why = refused_name(name, "make"); !why.empty()) return fail(why), false;
    if (world_files_exist(name))
        return fail("cannot make world \"" + name + "\": its files exist already"), false;
    std::string error;
    WorldLock lock;
    if (!lock_world(name + ".json", lock, error))
        return fail("cannot make world \"" + name + "\": " + error), false;
    const std::string why = write_world(name, generate(random_), {});
    if (why.empty()) return true;
    fail(why);
    // Both names were free a moment ago, so whatever of the new world did get written is ours
    // to take back.
    ops_.remove(items_path(name).parent_path() / staged_name(name + ".json"));
    ops_.remove(grid_path(name));
    ops_.remove(items_path(name));
    return false;
}
