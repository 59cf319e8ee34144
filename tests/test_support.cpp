// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/world_text.h"
#include "shell/game.h"
#include "support.h"

namespace qt_test {

Rgb rgb(std::uint32_t v) {
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}
Rgb rgb(Color c) {
    return {c.r, c.g, c.b};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb blend(const Rgb& over, int opacity, const Rgb& under) {
    auto mix = [&](int o, int u) {
        return static_cast<int>(std::lround((o * opacity + u * (255 - opacity)) / 255.0));
    };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
}

std::optional<DrawCall> top_call_at(const RecordingCanvas& c, int x, int y) {
    const auto& calls = c.calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        const Rect& r = it->rect;
        if (!r.contains(x, y)) continue;
        // An outline covers its ring alone.
        const int t = it->thickness;
        if (it->kind == DrawCall::Kind::outline && x >= r.x + t && x < r.right() - t &&
            y >= r.y + t && y < r.bottom() - t)
            continue;
        return *it;
    }
    return std::nullopt;
}

bool same_pixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + static_cast<std::size_t>(a.width()) * a.height(),
                      b.data());
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quarrytale-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::read(const std::string& rel) const {
    std::ifstream in(path_ / rel, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDir::write(const std::string& rel, const std::string& data) const {
    std::filesystem::create_directories((path_ / rel).parent_path());
    std::ofstream out(path_ / rel, std::ios::binary);
    out << data;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& root, Tree what) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    // A folder that cannot be read throws: an empty snapshot must mean an empty folder.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::directory_entry& e = *it;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.path().filename() == lock_folder_name) {
            it.disable_recursion_pending();
            continue;
        }
        if (what == Tree::names) {
            out[rel];
        } else if (e.is_directory()) {
            if (what == Tree::contents) out[rel] = "<folder>";
        } else if (what == Tree::contents || e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            out[rel] = s.str();
        }
    }
    return out;
}

RandomSource sequence(std::vector<double> numbers, double after) {
    auto state =
        std::make_shared<std::pair<std::vector<double>, std::size_t>>(std::move(numbers), 0);
    return [state, after] {
        return state->second < state->first.size() ? state->first[state->second++] : after;
    };
}

RandomSource constant(double value) {
    return [value] { return value; };
}

TileGrid grid_of(const std::vector<std::vector<std::string>>& rows) {
    const int cols = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    TileGrid g(cols, static_cast<int>(rows.size()));
    for (int y = 0; y < g.rows(); ++y) {
        if (static_cast<int>(rows[y].size()) != cols)
            throw std::invalid_argument("rows of different lengths");
        for (int x = 0; x < cols; ++x) g.set(x, y, rows[y][x]);
    }
    return g;
}

TileGrid flat_world() {
    // Read once: the window tests and the benchmark's real game play in the same world.
    static const TileGrid world = [] {
        const char* path = "tests/flat_world.txt";
        std::ifstream in(path);
        if (!in) throw std::runtime_error(std::string("flat world: cannot read ") + path);
        int columns = 0;
        std::vector<std::pair<std::string, int>> bands;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string name;
            int count = 0;
            if (!(words >> name) || name.starts_with('#')) continue;
            if (!(words >> count) || count <= 0)
                throw std::runtime_error(std::string("flat world: bad line in ") + path + ": " +
                                         line);
            if (name == "columns")
                columns = count;
            else
                bands.emplace_back(name, count);
        }
        int rows = 0;
        for (const auto& band : bands) rows += band.second;
        if (columns <= 0 || rows <= 0)
            throw std::runtime_error(std::string("flat world: no columns or no rows in ") + path);
        TileGrid g(columns, rows);
        int y = 0;
        for (const auto& [name, count] : bands)
            for (int i = 0; i < count; ++i, ++y)
                for (int x = 0; x < columns; ++x) g.set(x, y, name);
        return g;
    }();
    return world;
}

Point every_tile_cell(std::string_view tile, WorldKind kind) {
    constexpr int per_row = 8, first_column = 8, first_row = 9, rows = 5;
    const std::vector<std::string_view> tiles = tiles_of(kind);
    const auto at = std::find(tiles.begin(), tiles.end(), tile);
    if (at == tiles.end())
        throw std::invalid_argument("the test world has no " + std::string(tile) + " of the " +
                                    std::string(kind_name(kind)) + " kind");
    if (tiles.size() > per_row * rows)
        throw std::length_error("the test world has room for " + std::to_string(per_row * rows) +
                                " tiles, not " + std::to_string(tiles.size()));
    const int i = static_cast<int>(at - tiles.begin());
    return {first_column + i % per_row, first_row - 2 * (i / per_row)};
}

TileGrid world_with_every_tile(WorldKind kind) {
    TileGrid g = flat_world();
    for (std::string_view tile : tiles_of(kind)) {
        const Point c = every_tile_cell(tile, kind);
        g.set(c.x, c.y, tile);
    }
    return g;
}

Session::Session(const Setup& setup, const std::filesystem::path& folder)
    : Session(own_files_, setup, folder) {}

Session::Session(FileOps& file_layer, const Setup& setup, const std::filesystem::path& folder)
    : folder_(folder),
      files(file_layer),
      root(folder.empty() ? dir.path() : dir.path() / folder),
      store(root, files, constant(0.5)),
      canvas(make_canvas()) {
    if (setup) setup(dir);
    const Assets& a = assets();
    game = std::make_unique<Game>(a.images, a.font, a.small_font, store, [this] { return roll(); });
}

Session::~Session() = default;

void Session::frame(const std::vector<Event>& events, const HeldInput& held) {
    if (auto* r = dynamic_cast<RecordingCanvas*>(canvas.get())) r->clear();
    game->frame(events, held, *canvas);
}

void Session::frames(int n, const HeldInput& held) {
    for (int i = 0; i < n; ++i) frame({}, held);
}

void Session::enter(const std::string& name, const TileGrid& grid, const std::string& items_json,
                    const std::string& info_json) {
    dir.write((folder_ / "worlds" / (name + ".json")).string(), grid_to_json(grid));
    if (!items_json.empty())
        dir.write((folder_ / "world_items" / (name + ".json")).string(), items_json);
    if (!info_json.empty())
        dir.write((folder_ / "world_info" / (name + ".json")).string(), info_json);
    if (!game->enter_world(name)) throw std::runtime_error("cannot enter world " + name);
}

const RecordingCanvas& Session::recording() const {
    const auto* r = dynamic_cast<const RecordingCanvas*>(canvas.get());
    if (!r) throw std::logic_error("the session's canvas is not a recording canvas");
    return *r;
}

const char* FaultyFiles::name(Step step) {
    // In the order of the steps.
    static constexpr const char* names[] = {"none",  "read",   "list_dir", "create_dir",
                                            "open",  "write",  "flush",    "sync",
                                            "close", "rename", "sync_dir"};
    const auto i = static_cast<std::size_t>(step);
    return i < std::size(names) ? names[i] : "?";
}

std::string FaultyFiles::reason(Step step) {
    return std::string("injected ") + name(step) + " failure";
}

void FaultyFiles::fail(Step step, int nth, const std::string& match) {
    step_ = step;
    nth_ = nth;
    match_ = match;
    seen_ = 0;
    failures_ = 0;
}

bool FaultyFiles::fails(Step step, const Path& path, std::string& error) {
    if (step != step_ || path.string().find(match_) == std::string::npos) return false;
    ++seen_;
    if (nth_ != 0 && seen_ != nth_) return false;
    ++failures_;
    error = reason(step);
    return true;
}

FileOps::Path FaultyFiles::path_of(std::FILE* f) const {
    const auto it = open_.find(f);
    return it == open_.end() ? Path() : it->second;
}

std::optional<std::string> FaultyFiles::read_file(const Path& path, std::size_t max_bytes,
                                                  std::string& error) {
    if (fails(Step::read, path, error)) return std::nullopt;
    return PosixFiles::read_file(path, max_bytes, error);
}

std::unique_ptr<FileReader> FaultyFiles::open_reader(const Path& path, std::size_t max_bytes,
                                                     std::string& error) {
    if (fails(Step::read, path, error)) return nullptr;
    return PosixFiles::open_reader(path, max_bytes, error);
}

std::optional<std::vector<std::string>> FaultyFiles::list_dir(const Path& dir, std::string& error) {
    if (fails(Step::list_dir, dir, error)) return std::nullopt;
    return PosixFiles::list_dir(dir, error);
}

std::optional<std::vector<FileOps::Entry>> FaultyFiles::list_entries(const Path& dir,
                                                                     std::string& error) {
    if (fails(Step::list_dir, dir, error)) return std::nullopt;
    return PosixFiles::list_entries(dir, error);
}

bool FaultyFiles::create_dir(const Path& dir, std::string& error) {
    return !fails(Step::create_dir, dir, error) && PosixFiles::create_dir(dir, error);
}

std::FILE* FaultyFiles::open(const Path& path, std::string& error) {
    if (fails(Step::open, path, error)) return nullptr;
    std::FILE* f = PosixFiles::open(path, error);
    if (f) open_[f] = path;
    return f;
}

bool FaultyFiles::write(std::FILE* f, const std::string& data, std::string& error) {
    return !fails(Step::write, path_of(f), error) && PosixFiles::write(f, data, error);
}

bool FaultyFiles::flush(std::FILE* f, std::string& error) {
    return !fails(Step::flush, path_of(f), error) && PosixFiles::flush(f, error);
}

bool FaultyFiles::sync(std::FILE* f, std::string& error) {
    return !fails(Step::sync, path_of(f), error) && PosixFiles::sync(f, error);
}

bool FaultyFiles::close(std::FILE* f, std::string& error) {
    // The file is closed either way, as a failing fclose does.
    const bool failed = fails(Step::close, path_of(f), error);
    open_.erase(f);
    std::string ignored;
    const bool ok = PosixFiles::close(f, failed ? ignored : error);
    return !failed && ok;
}

bool FaultyFiles::rename(const Path& from, const Path& to, std::string& error) {
    return !fails(Step::rename, to, error) && PosixFiles::rename(from, to, error);
}

bool FaultyFiles::sync_dir(const Path& dir, std::string& error) {
    return !fails(Step::sync_dir, dir, error) && PosixFiles::sync_dir(dir, error);
}

void enter_standing(Session& s, const std::string& items_json, const TileGrid& grid) {
    s.enter("w", grid, items_json);
    s.game->world.player.rect.y = 224;
    s.frame();
}

Point cell_point(int x, int y) {
    return {x * 32 + 272 + 16, y * 32 + 76 + 16};
}

HeldInput left_held_at(int x, int y) {
    HeldInput held;
    held.mouse_left = true;
    held.mouse_x = x;
    held.mouse_y = y;
    return held;
}

Event press_cell(int x, int y, int button) {
    const Point p = cell_point(x, y);
    return Event::mouse_down(p.x, p.y, button);
}

Event press_slot(int i, int button) {
    return Event::mouse_down(20 + 70 * i + 32, 510 + 32, button);
}

std::vector<std::string> entries_of(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<std::string> names_of(const ItemCounts& items) {
    std::vector<std::string> out;
    for (const auto& [name, count] : items) out.push_back(name);
    return out;
}

const Menu& top_menu(const Game& game) {
    const MenuScreen* screen = game.menu_on_top();
    if (!screen) throw std::logic_error("no menu on top of the game's screens");
    return screen->menu;
}

ItemId setting_row(std::string_view name) {
    const auto id = setting_item(name);
    if (!id) throw std::invalid_argument("no setting " + std::string(name));
    return *id;
}

ItemId lit_item(const Game& game) {
    return top_menu(game).lit_item().id;
}

Event press_item(const Game& game, ItemId id) {
    const auto r = top_menu(game).rect_of(id);
    if (!r) throw std::logic_error("the item is not shown in the menu on top");
    return Event::mouse_down(r->x + r->w / 2, r->y + r->h / 2);
}

std::vector<Event> keys_to(const Game& game, ItemId id) {
    const Menu& menu = top_menu(game);
    const auto i = menu.index_of(id);
    if (!i) throw std::logic_error("the menu on top has no such item");
    const bool down = *i > menu.lit;
    return std::vector<Event>(down ? *i - menu.lit : menu.lit - *i,
                              Event::key_down(down ? Key::down : Key::up));
}

std::vector<Event> keys_to_choose(const Game& game, ItemId id) {
    auto keys = keys_to(game, id);
    keys.push_back(Event::key_down(Key::enter));
    return keys;
}

void choose(Session& s, ItemId id) {
    const Menu& menu = top_menu(*s.game);
    const auto i = menu.index_of(id);
    if (!i) throw std::logic_error("the menu on top has no such item");
    // Turned until it shows: towards the player is further down the list.
    for (int turns = 0; !menu.layout().rows[*i] && turns < 100; ++turns)
        s.frame({Event::wheel_turn(*i < menu.first ? 1 : -1)});
    s.frame({press_item(*s.game, id)});
}

}  // namespace qt_test

void PrintTo(const TileGrid& grid, std::ostream* out) {
    constexpr int most_rows = 40, most_runs = 24;
    *out << "TileGrid " << grid.cols() << " x " << grid.rows();
    for (int y = 0; y < grid.rows() && y < most_rows; ++y) {
        *out << "\n  row " << y << ":";
        int runs = 0;
        for (int x = 0; x < grid.cols();) {
            int end = x;
            while (end < grid.cols() && grid.id(end, y) == grid.id(x, y)) ++end;
            if (++runs > most_runs) {
                *out << " ...";
                break;
            }
            *out << " " << grid.name(x, y);
            if (end - x > 1) *out << " x" << end - x;
            x = end;
        }
    }
    if (grid.rows() > most_rows) *out << "\n  ... " << grid.rows() - most_rows << " rows more";
}

void PrintTo(const ItemCounts& items, std::ostream* out) {
    *out << "{";
    for (std::size_t i = 0; i < items.size(); ++i)
        *out << (i ? ", \"" : "\"") << items[i].first << "\": " << items[i].second;
    *out << "}";
}

void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{x " << r.x << ", y " << r.y << ", w " << r.w << ", h " << r.h << "}";
}

void PrintTo(const Size& s, std::ostream* out) {
    *out << s.w << " x " << s.h;
}

void PrintTo(const Settings& s, std::ostream* out) {
    *out << "{";
    for (const SettingKey& key : setting_keys) {
        *out << (&key == setting_keys ? "" : ", ") << key.name << ": " << setting_text(key, s);
        // The lists the file held but could not read, which setting_text does not tell.
        if (key.refused && !(s.*key.refused).empty()) {
            *out << " (refused:";
            for (const std::string& action : s.*key.refused) *out << " " << action;
            *out << ")";
        }
    }
    *out << "}";
}

void PrintTo(const ActionSet& actions, std::ostream* out) {
    *out << "{";
    bool first = true;
    for (const ActionRow& row : action_rows)
        if (actions.has(row.action)) {
            *out << (first ? "" : ", ") << row.name;
            first = false;
        }
    *out << "}";
}

void PrintTo(Action action, std::ostream* out) {
    if (static_cast<std::size_t>(action) < action_count)
        *out << action_row(action).name;
    else
        *out << "Action " << static_cast<int>(action);
}

void PrintTo(PadButton button, std::ostream* out) {
    if (static_cast<std::size_t>(button) < pad_button_count)
        *out << pad_button_row(button).name;
    else
        *out << "PadButton " << static_cast<int>(button);
}

void PrintTo(Sound sound, std::ostream* out) {
    const auto i = static_cast<std::size_t>(sound);
    if (i < sound_names.size())
        *out << sound_names[i];
    else
        *out << "Sound " << i;
}

void PrintTo(const DrawCall& call, std::ostream* out) {
    *out << describe(call);
}

void PrintTo(MenuId id, std::ostream* out) {
    *out << menu_id_name(id);
}

void PrintTo(const ItemId& id, std::ostream* out) {
    *out << menu_id_name(id.id);
    if (id.id == MenuId::setting && id.of >= 0 &&
        static_cast<std::size_t>(id.of) < std::size(setting_keys))
        *out << " " << setting_keys[id.of].name;
    else if (id.id == MenuId::bind && id.of >= 0 && static_cast<std::size_t>(id.of) < action_count)
        *out << " " << action_row(static_cast<Action>(id.of)).name;
    else if (id.of != 0)
        *out << " " << id.of;
}

void PrintTo(ScreenId id, std::ostream* out) {
    switch (id) {
        case ScreenId::start:
            *out << "start";
            return;
        case ScreenId::world:
            *out << "world";
            return;
        case ScreenId::crafting:
            *out << "crafting";
            return;
        case ScreenId::pause:
            *out << "pause";
            return;
        case ScreenId::start_panel:
            *out << "start_panel";
            return;
        case ScreenId::settings:
            *out << "settings";
            return;
        case ScreenId::keys:
            *out << "keys";
            return;
        case ScreenId::worlds:
            *out << "worlds";
            return;
        case ScreenId::world_actions:
            *out << "world_actions";
            return;
        case ScreenId::rename:
            *out << "rename";
            return;
        case ScreenId::new_world:
            *out << "new_world";
            return;
        case ScreenId::question:
            *out << "question";
            return;
    }
    *out << "ScreenId " << static_cast<int>(id);
}
