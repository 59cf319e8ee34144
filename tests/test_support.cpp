#include "support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/font_finder.h"

namespace qt_test {

namespace {
Assets* load_assets() {
    auto* a = new Assets;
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
    static const Assets* a = load_assets();
    return *a;
}

std::unique_ptr<Canvas> offscreen() { return Canvas::offscreen(800, 600); }

Rgb rgb(std::uint32_t v) {
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}
Rgb pixel(const Canvas& c, int x, int y) { return rgb(c.pixel(x, y)); }

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quarrytale-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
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

RandomSource sequence(std::vector<double> numbers, double after) {
    auto state = std::make_shared<std::pair<std::vector<double>, std::size_t>>(std::move(numbers), 0);
    return [state, after] { return state->second < state->first.size() ? state->first[state->second++] : after; };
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

void Session::frame(const std::vector<Event>& events, const HeldInput& held) { game->frame(events, held, *canvas); }

void Session::frames(int n, const HeldInput& held) {
    for (int i = 0; i < n; ++i) frame({}, held);
}

void Session::enter(const std::string& name, const TileGrid& grid, const std::string& items_json) {
    dir.write("worlds/" + name + ".json", grid_to_json(grid));
    if (!items_json.empty()) dir.write("world_items/" + name + ".json", items_json);
    if (!game->start_game(name)) throw std::runtime_error("cannot enter world " + name);
    game->in_world_name = name;
}

}  // namespace qt_test
