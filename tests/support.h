#pragma once

// Shared by the tests and the benchmarks: the game's real pictures and fonts, an offscreen
// canvas, a scratch folder, controlled chance, and a whole game that runs frame by frame.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_ops.h"
#include "core/generate.h"
#include "core/image_loader.h"
#include "core/input.h"
#include "core/world_loader.h"
#include "game.h"
#include "gfx/canvas.h"
#include "gfx/font.h"

namespace qt_test {

// The pictures from assets/images and the fonts, loaded once for the whole test run.
struct Assets {
    TtfLibrary ttf;
    GameImages images;
    Font font;
    Font small_font;
};
const Assets& assets();

// An 800 × 600 offscreen canvas drawn by the software renderer.
std::unique_ptr<Canvas> offscreen();

// A pixel as (r, g, b) from 0xAARRGGBB.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb rgb(std::uint32_t argb);
Rgb pixel(const Canvas& c, int x, int y);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string read(const std::string& rel) const;
    void write(const std::string& rel, const std::string& data) const;

private:
    std::filesystem::path path_;
};

// Gives the numbers in order, then `after` for ever.
RandomSource sequence(std::vector<double> numbers, double after = 0.5);
RandomSource constant(double value);

// 500 × 30: air above row 10, grass on row 10, dirt to row 19, stone below.
TileGrid flat_world();

// A whole game over a scratch folder, driven frame by frame on an offscreen canvas.
class Session {
public:
    // `setup` may write world files into the folder before the game starts.
    explicit Session(const std::function<void(const TempDir&)>& setup = {});

    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {});
    void frames(int n, const HeldInput& held = {});
    // Enters a world of that name stored with `grid` (and the items text, when given).
    void enter(const std::string& name, const TileGrid& grid, const std::string& items_json = "");

    TempDir dir;
    FileOps files;
    WorldStore store;
    std::unique_ptr<Game> game;
    std::unique_ptr<Canvas> canvas;
};

}  // namespace qt_test
