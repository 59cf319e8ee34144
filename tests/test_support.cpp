#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/font_finder.h"
#include "support.h"

namespace qt_test {

namespace {
std::unique_ptr<Assets> load_assets() {
    auto a = std::make_unique<Assets>();
    std::string error;
    auto images = load_game_images("assets/images", error);
    if (!images) throw std::runtime_error("test assets: " + error);
    a->images = std::move(*images);
    const auto face = find_font_file("Arial");
    if (!face) throw std::runtime_error("test assets: no font face");
    a->font = Font(*face, 32);
    a->small_font = Font(*face, 20);
    return a;
}
}  // namespace

const Assets& assets() {
    // Kept for the whole run: textures and fonts outlive every test.
    static const std::unique_ptr<Assets> a = load_assets();
    return *a;
}

std::unique_ptr<Canvas> offscreen() {
    return Canvas::offscreen(800, 600);
}

Rgb rgb(std::uint32_t v) {
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}
Rgb pixel(const Canvas& c, int x, int y) {
    return rgb(c.pixel(x, y));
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

int count_pixels(const Canvas& c, const Rect& area, const std::function<bool(const Rgb&)>& test) {
    int n = 0;
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x)
            if (test(pixel(c, x, y))) ++n;
    return n;
}

int image_mismatches(const Canvas& c, const Image& img, int x, int y, const Rect& part,
                     int* compared) {
    int bad = 0, seen = 0;
    for (int iy = std::max(0, part.y); iy < std::min(img.height(), part.bottom()); ++iy)
        for (int ix = std::max(0, part.x); ix < std::min(img.width(), part.right()); ++ix) {
            const std::uint32_t p = img.pixel(ix, iy);
            if ((p >> 24) != 0xFF) continue;
            ++seen;
            if (pixel(c, x + ix, y + iy) != rgb(p)) ++bad;
        }
    if (compared) *compared = seen;
    return bad;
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

std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = std::filesystem::relative(it->path(), root).string();
        if (rel == lock_folder_name) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            out[rel] = "<folder>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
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

TileGrid flat_world() {
    TileGrid g(world_cols, world_rows, tile::air);
    for (int x = 0; x < world_cols; ++x) {
        g.set_id(x, 10, tile::grass);
        for (int y = 11; y < 20; ++y) g.set_id(x, y, tile::dirt);
        for (int y = 20; y < 30; ++y) g.set_id(x, y, tile::stone);
    }
    return g;
}

Session::Session(const std::function<void(const TempDir&)>& setup)
    : store(dir.path(), files, constant(0.5)), canvas(offscreen()) {
    if (setup) setup(dir);
    const Assets& a = assets();
    game = std::make_unique<Game>(a.images, a.font, a.small_font, store, constant(0.5));
}

void Session::frame(const std::vector<Event>& events, const HeldInput& held) {
    game->frame(events, held, *canvas);
}

void Session::frames(int n, const HeldInput& held) {
    for (int i = 0; i < n; ++i) frame({}, held);
}

void Session::enter(const std::string& name, const TileGrid& grid, const std::string& items_json) {
    dir.write("worlds/" + name + ".json", grid_to_json(grid));
    if (!items_json.empty()) dir.write("world_items/" + name + ".json", items_json);
    if (!game->start_game(name)) throw std::runtime_error("cannot enter world " + name);
    game->in_world_name = name;
}

bool FailingFileOps::fails(Step step, const Path& path, std::string& error) {
    if (fail != step || path.string().find(match) == std::string::npos) return false;
    ++calls;
    error = "made to fail";
    return true;
}

bool FailingFileOps::create_dir(const Path& dir, std::string& error) {
    return !fails(Step::create_dir, dir, error) && FileOps::create_dir(dir, error);
}

std::FILE* FailingFileOps::open(const Path& path, std::string& error) {
    if (fails(Step::open, path, error)) return nullptr;
    current_ = FileOps::open(path, error);
    current_path_ = path;
    return current_;
}

bool FailingFileOps::write(std::FILE* f, const std::string& data, std::string& error) {
    return !fails(Step::write, current_path_, error) && FileOps::write(f, data, error);
}

bool FailingFileOps::flush(std::FILE* f, std::string& error) {
    return !fails(Step::flush, current_path_, error) && FileOps::flush(f, error);
}

bool FailingFileOps::sync(std::FILE* f, std::string& error) {
    return !fails(Step::sync, current_path_, error) && FileOps::sync(f, error);
}

bool FailingFileOps::close(std::FILE* f, std::string& error) {
    // The file is closed either way, as a failing fclose does.
    const bool failed = fails(Step::close, current_path_, error);
    std::string ignored;
    const bool ok = FileOps::close(f, failed ? ignored : error);
    return !failed && ok;
}

bool FailingFileOps::rename(const Path& from, const Path& to, std::string& error) {
    return !fails(Step::rename, to, error) && FileOps::rename(from, to, error);
}

bool FailingFileOps::sync_dir(const Path& dir, std::string& error) {
    return !fails(Step::sync_dir, dir, error) && FileOps::sync_dir(dir, error);
}

void enter_standing(Session& s, const std::string& items_json, const TileGrid& grid) {
    s.enter("w", grid, items_json);
    s.game->player.rect.y = 224;
    s.frame();
}

Point cell_point(int x, int y) {
    return {x * 32 + 272 + 16, y * 32 + 76 + 16};
}

Event press_cell(int x, int y, int button) {
    const Point p = cell_point(x, y);
    return Event::mouse_down(p.x, p.y, button);
}

Event press_slot(int i, int button) {
    return Event::mouse_down(20 + 70 * i + 32, 510 + 32, button);
}

}  // namespace qt_test
