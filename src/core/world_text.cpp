// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/world_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <streambuf>
#include <unordered_map>

#include "core/text.h"
#include "core/tile_catalogue.h"

using Json = nlohmann::ordered_json;

namespace {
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

bool grid_text_pieces(const TileGrid& grid, const std::function<bool(const std::string&)>& put,
                      std::size_t piece_bytes) {
    // The JSON library's own layout for a list of lists (4-space indent, ASCII only), written
    // straight from the cells: each name is escaped once, and no tree of 16 million strings is
    // built for the largest grid.
    if (grid.rows() == 0) return put("[]");
    std::vector<std::string> written(tile::catalogue_size + grid.names().unknown_count());
    for (std::size_t id = 0; id < written.size(); ++id) {
        written[id] = "        ";
        written[id] += written_string(grid.name_of(static_cast<TileId>(id)));
    }
    std::string out;
    out.reserve(std::min(grid_json_size(grid), piece_bytes + 64));
    out += "[\n";
    for (int y = 0; y < grid.rows(); ++y) {
        if (grid.cols() == 0) {
            out += "    []";
        } else {
            out += "    [\n";
            const int last = grid.cols() - 1;
            for (int x = 0; x <= last; ++x) {
                out += written[grid.id(x, y)];
                out += x < last ? ",\n" : "\n";
                if (out.size() >= piece_bytes) {
                    if (!put(out)) return false;
                    out.clear();
                }
            }
            out += "    ]";
        }
        out += y + 1 < grid.rows() ? ",\n" : "\n";
    }
    out += ']';
    return put(out);
}

std::string grid_to_json(const TileGrid& grid) {
    std::string out;
    out.reserve(grid_json_size(grid));
    grid_text_pieces(
        grid,
        [&out](const std::string& piece) {
            out += piece;
            return true;
        },
        std::size_t{1} << 20);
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
            size += cells_of[id] * written_string(grid.name_of(static_cast<TileId>(id))).size();
    return size;
}

std::size_t items_json_size(const ItemCounts& items) {
    if (items.empty()) return 2;  // "{}"
    // "{\n", each entry 4 spaces, its name, ": ", its count and ",\n" or "\n", "}".
    std::size_t size = 3 + (items.size() - 1);
    for (const auto& [name, count] : items)
        size += 7 + written_string(name).size() + std::to_string(count).size();
    return size;
}

bool outgrows_reader(std::size_t written, std::string& error) {
    if (written <= max_world_file_bytes) return false;
    error = "saved, it would take " + std::to_string(written) + " bytes, more than the " +
            std::to_string(max_world_file_bytes) + " a world file may hold";
    return true;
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

// A file read through a FileReader as a stream for the JSON library: a piece at a time, each
// looked at for a NUL byte (which the library would take for the text's end). At the first NUL
// the stream ends there, and where it is is kept.
class ReaderBuffer : public std::streambuf {
  public:
    explicit ReaderBuffer(FileReader& file) : file_(file), buffer_(std::size_t{1} << 16) {}

    std::optional<std::size_t> nul_at;  // where the first NUL byte is, once it was met
    std::string read_error;             // why the file could not be read on, if it could not

    // Reads on to the file's end, for a NUL byte further on; false when reading failed.
    bool look_on_for_nul() {
        while (!nul_at && read_error.empty() && fill()) setg(eback(), egptr(), egptr());
        return read_error.empty();
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!fill()) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

  private:
    bool fill() {
        if (nul_at || !read_error.empty()) return false;
        const auto n = file_.read(buffer_.data(), buffer_.size(), read_error);
        if (!n || *n == 0) return false;
        std::size_t end = *n;
        if (const void* nul = std::memchr(buffer_.data(), '\0', end)) {
            end = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data());
            nul_at = offset_ + end;
        }
        offset_ += *n;
        setg(buffer_.data(), buffer_.data(), buffer_.data() + end);
        return end > 0;
    }

    FileReader& file_;
    std::vector<char> buffer_;
    std::size_t offset_ = 0;  // of the byte after those read so far
};

// Parses the file with `reader` as read_shape parses a text, reading it as it goes.
bool read_shape(FileReader& file, ShapeReader& reader, std::string& error, bool& read_failed) {
    ReaderBuffer input(file);
    std::istream stream(&input);
    const bool parsed = Json::sax_parse(stream, &reader);
    read_failed = !input.read_error.empty();
    if (read_failed) {
        error = input.read_error;
        return false;
    }
    // A NUL byte anywhere refuses the file, as it does a text, wherever the parse stopped.
    if (!input.look_on_for_nul()) {
        read_failed = true;
        error = input.read_error;
        return false;
    }
    if (input.nul_at) {
        error = "not valid JSON (a NUL byte at byte " + std::to_string(*input.nul_at) + ")";
        return false;
    }
    if (parsed && reader.error.empty()) return true;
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

namespace {
// The one pass over a grid file of plain names: a list of equally long, non-empty lists of
// strings of printable ASCII without a backslash, with JSON's white space anywhere between
// tokens, and nothing after the last bracket. Such a file means the same to the JSON library,
// which the pass leaves every other file to: at the first byte it does not expect (or a limit
// reached, a row of another length) it gives up, and the file is read again from its start by
// the library, for the same grid or the reason it is refused.
class PlainGridPass {
  public:
    enum class Outcome { read, give_up, read_failed };

    explicit PlainGridPass(FileReader& file) : file_(file), buffer_(std::size_t{1} << 18) {
        // At least 3 bytes a cell (`"",`): room for every cell the file can hold, of which only
        // what is filled is ever touched.
        cells.reserve(std::min<std::size_t>(file.size_hint() / 3 + 1,
                                            static_cast<std::size_t>(max_grid_cells)));
    }

    Outcome run(std::string& error) {
        const Outcome outcome = pass();
        if (outcome == Outcome::read_failed) error = read_error_;
        return outcome;
    }

    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<TileId> cells;
    TileNames names;

  private:
    Outcome pass() {
        if (next_token() != '[') return give_up();
        while (true) {
            if (next_token() != '[') return give_up();
            if (!read_row()) return outcome_;
            if (rows == static_cast<std::size_t>(max_grid_side)) return give_up();
            ++rows;
            const int c = next_token();
            if (c == ']') break;
            if (c != ',') return give_up();
        }
        if (next_token() != -1) return give_up();
        return outcome_;
    }

    Outcome give_up() {
        if (outcome_ == Outcome::read) outcome_ = Outcome::give_up;
        return outcome_;
    }

    // Refills the buffer; false at the file's end or when it cannot be read.
    bool fill() {
        const auto n = file_.read(buffer_.data(), buffer_.size(), read_error_);
        if (!n) {
            outcome_ = Outcome::read_failed;
            return false;
        }
        at_ = buffer_.data();
        end_ = at_ + *n;
        return *n > 0;
    }

    // The next byte that is not white space, taken; -1 at the end of the file.
    int next_token() {
        while (true) {
            if (at_ == end_ && !fill()) return -1;
            const char c = *at_++;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return static_cast<unsigned char>(c);
        }
    }

    // After a row's "[": its cells and its "]".
    bool read_row() {
        std::size_t length = 0;
        while (true) {
            if (next_token() != '"' || !read_name()) return give_up(), false;
            if (length == static_cast<std::size_t>(max_grid_side) ||
                cells.size() == static_cast<std::size_t>(max_grid_cells))
                return give_up(), false;
            cells.push_back(id_);
            ++length;
            const int c = next_token();
            if (c == ']') break;
            if (c != ',') return give_up(), false;
        }
        if (rows == 0) cols = length;
        if (length != cols) return give_up(), false;
        return true;
    }

    // After a name's opening quote: the name to its closing quote, numbered into id_.
    bool read_name() {
        name_.clear();
        while (true) {
            if (at_ == end_ && !fill()) return false;
            const char* quote = static_cast<const char*>(std::memchr(at_, '"', end_ - at_));
            const char* stop = quote ? quote : end_;
            for (const char* c = at_; c < stop; ++c)
                if (*c < 0x20 || *c > 0x7E || *c == '\\') return false;
            if (quote && name_.empty()) {
                const bool numbered = number({at_, static_cast<std::size_t>(quote - at_)});
                at_ = quote + 1;
                return numbered;
            }
            name_.append(at_, stop);
            at_ = stop;
            if (quote) {
                ++at_;
                return number(name_);
            }
        }
    }

    // The number of a name: the last one's again, or a small table's, or the names' own.
    bool number(std::string_view name) {
        Seen& seen =
            seen_[(name.size() * 31 + (name.empty() ? 0 : name.front() * 7 + name.back())) &
                  (std::size(seen_) - 1)];
        if (seen.known && seen.name == name) {
            id_ = seen.id;
            return true;
        }
        const auto id = names.number(name);
        if (!id) return false;
        seen = {true, std::string(name), *id};
        id_ = *id;
        return true;
    }

    struct Seen {
        bool known = false;
        std::string name;
        TileId id = 0;
    };

    FileReader& file_;
    std::vector<char> buffer_;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::string name_;  // a name that spans two pieces of the file
    TileId id_ = 0;
    Seen seen_[64];
    Outcome outcome_ = Outcome::read;
    std::string read_error_;
};

std::optional<TileGrid> grid_of(std::size_t cols, std::size_t rows, std::vector<TileId> cells,
                                TileNames names, std::string& error) {
    auto grid = TileGrid::from_cells(static_cast<int>(cols), static_cast<int>(rows),
                                     std::move(cells), std::move(names));
    if (outgrows_reader(grid_json_size(grid), error)) return std::nullopt;
    return grid;
}
}  // namespace

std::optional<TileGrid> read_grid(FileReader& file, std::string& error, bool* read_failed) {
    if (read_failed) *read_failed = false;
    {
        PlainGridPass pass(file);
        switch (pass.run(error)) {
            case PlainGridPass::Outcome::read:
                return grid_of(pass.cols, pass.rows, std::move(pass.cells), std::move(pass.names),
                               error);
            case PlainGridPass::Outcome::read_failed:
                if (read_failed) *read_failed = true;
                return std::nullopt;
            case PlainGridPass::Outcome::give_up:
                break;
        }
    }
    // Read again by the library, which tells the reason a file is refused as it always did.
    if (!file.rewind(error)) {
        if (read_failed) *read_failed = true;
        return std::nullopt;
    }
    GridReader reader;
    bool failed = false;
    if (!read_shape(file, reader, error, failed)) {
        if (read_failed) *read_failed = failed;
        return std::nullopt;
    }
    return grid_of(reader.cols, reader.rows, std::move(reader.cells), std::move(reader.names),
                   error);
}

std::optional<TileGrid> parse_grid(std::string_view text, std::string& error) {
    ViewReader file(text);
    return read_grid(file, error);
}

std::optional<TileGrid> parse_grid_by_library(std::string_view text, std::string& error) {
    GridReader reader;
    if (!read_shape(text, reader, error)) return std::nullopt;
    return grid_of(reader.cols, reader.rows, std::move(reader.cells), std::move(reader.names),
                   error);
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
