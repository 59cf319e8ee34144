#include "core/world_loader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/report.h"

using Json = nlohmann::ordered_json;

std::string grid_to_json(const TileGrid& grid) {
    Json rows = Json::array();
    for (int y = 0; y < grid.rows(); ++y) {
        Json row = Json::array();
        for (int x = 0; x < grid.cols(); ++x) row.push_back(std::string(grid.name(x, y)));
        rows.push_back(std::move(row));
    }
    return rows.dump(4, ' ', true);
}

std::string items_to_json(const ItemCounts& items) {
    Json obj = Json::object();
    for (const auto& [name, count] : items) obj[name] = count;
    return obj.dump(4, ' ', true);
}

namespace {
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
    return TileGrid::from_cells(static_cast<int>(reader.cols), static_cast<int>(reader.rows),
                                std::move(reader.cells), std::move(reader.names));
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
    return ItemCounts::from_unique_entries(std::move(reader.entries));
}

namespace {
// A world's name becomes part of two file names. A slash would take them into another folder
// (or, leading, anywhere at all) and a NUL byte would cut them short, so such a name is no
// world's; the start menu never lets one be typed, and the store never follows one.
bool leaves_its_folder(const std::string& name) {
    return name.find_first_of(std::string_view("/\0", 2)) != std::string::npos;
}
std::string unsafe_name(const std::string& name, const char* doing) {
    return std::string("cannot ") + doing + " world \"" + name +
           "\": a world name cannot hold / or a NUL byte";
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

std::vector<std::string> WorldStore::get_world_names() {
    std::string error;
    auto entries = ops_.list_dir(root_ / "worlds", error);
    if (!entries) {
        report("cannot list " + (root_ / "worlds").string() + ": " + error);
        return {};
    }
    std::vector<std::string> names;
    for (std::string& e : *entries) {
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

void WorldStore::fail(const std::string& line) {
    report(line);
    last_error = line;
}

std::optional<LoadedWorld> WorldStore::load_world(const std::string& name) {
    std::string error;
    auto refuse = [&](const std::string& why) {
        fail("cannot load world \"" + name + "\": " + why);
        return std::nullopt;
    };
    if (leaves_its_folder(name)) {
        fail(unsafe_name(name, "load"));
        return std::nullopt;
    }
    auto read = [&](const std::filesystem::path& path) {
        return ops_.read_file(path, max_world_file_bytes, error);
    };

    const auto gpath = grid_path(name), ipath = items_path(name);
    auto text = read(gpath);
    if (!text) return refuse("cannot read " + gpath.string() + ": " + error);
    auto grid = parse_grid(*text, error);
    if (!grid) return refuse(gpath.string() + ": " + error);
    if (!ops_.exists(ipath)) {
        LoadedWorld world{std::move(*grid), {}};
        save_world(name, world.grid, world.items);
        return world;
    }
    if (!(text = read(ipath))) return refuse("cannot read " + ipath.string() + ": " + error);
    auto items = parse_items(*text, error);
    if (!items) return refuse(ipath.string() + ": " + error);
    return LoadedWorld{std::move(*grid), std::move(*items)};
}

bool WorldStore::save_world(const std::string& name, const TileGrid& grid,
                            const ItemCounts& items) {
    if (leaves_its_folder(name)) {
        fail(unsafe_name(name, "save"));
        return false;
    }
    std::string grid_text, items_text;
    try {
        grid_text = grid_to_json(grid);
        items_text = items_to_json(items);
    } catch (const Json::exception& e) {
        WorldStore::fail("cannot save world \"" + name + "\": " + e.what());
        return false;
    }
    const auto gpath = grid_path(name), ipath = items_path(name);
    auto fail = [&](const std::filesystem::path& path, const std::string& why) {
        WorldStore::fail("cannot save " + path.string() + ": " + why);
        return false;
    };
    std::string error;
    for (const auto& path : {gpath, ipath})
        if (!ops_.create_dir(path.parent_path(), error))
            return fail(path, "cannot create its folder: " + error);

    // Both files are written in full before either takes its old one's place, so a failure
    // while writing leaves the world as it was, grid and inventory together.
    StagedFile grid_file, items_file;
    if (error = stage_file(ops_, gpath, grid_text, grid_file); !error.empty())
        return fail(gpath, error);
    if (error = stage_file(ops_, ipath, items_text, items_file); !error.empty()) {
        ops_.remove(grid_file.temp);
        return fail(ipath, error);
    }
    if (error = put_in_place(ops_, grid_file); !error.empty()) {
        ops_.remove(items_file.temp);
        return fail(gpath, error);
    }
    if (error = put_in_place(ops_, items_file); !error.empty()) return fail(ipath, error);
    bool synced = true;
    for (const auto& path : {gpath, ipath})
        if (error = sync_folder(ops_, path.parent_path()); !error.empty())
            synced = fail(path, error);
    return synced;
}

bool WorldStore::world_files_exist(const std::string& name) {
    return ops_.exists(grid_path(name)) || ops_.exists(items_path(name));
}

bool WorldStore::make_world(const std::string& name) {
    if (leaves_its_folder(name)) {
        fail(unsafe_name(name, "make"));
        return false;
    }
    if (world_files_exist(name)) {
        report("cannot make world \"" + name + "\": its files exist already");
        return false;
    }
    if (save_world(name, generate(random_), {})) return true;
    // Both names were free a moment ago, so whatever of the new world did get written is ours
    // to take back.
    ops_.remove(grid_path(name));
    ops_.remove(items_path(name));
    return false;
}
