#pragma once

// Shared by the tests and the benchmarks: the game's real pictures and fonts, an offscreen
// canvas, a scratch folder, controlled chance, and a whole game that runs frame by frame.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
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
std::ostream& operator<<(std::ostream& out, const Rgb& c);
// Whether every channel of `a` is within `tolerance` of `b`'s.
bool near(const Rgb& a, const Rgb& b, int tolerance);
// `over` laid on `under` with an opacity of 0 to 255, unrounded channels rounded to nearest.
Rgb blend(const Rgb& over, int opacity, const Rgb& under);
// How many pixels of `area` on the canvas pass `test`.
int count_pixels(const Canvas& c, const Rect& area, const std::function<bool(const Rgb&)>& test);
// How many opaque pixels of `img`, within `part` (in the image's own coordinates), the canvas
// does not show when the image's top-left is at (x, y); `compared` gets how many were looked at.
int image_mismatches(const Canvas& c, const Image& img, int x, int y, const Rect& part,
                     int* compared = nullptr);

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

// The folder of the worlds' lock files, which hold no world and are left out of snapshots.
inline constexpr const char* lock_folder_name = ".world_locks";
// Everything under a folder but the lock folder: each file's path relative to it with its
// bytes, and each folder's with "<folder>".
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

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

// The real file layer with one write step made to fail, for paths whose text holds `match`
// (every path when it is empty). `calls` counts the failures it has made.
class FailingFileOps : public FileOps {
  public:
    enum class Step { none, create_dir, open, write, flush, sync, close, rename, sync_dir };
    Step fail = Step::none;
    std::string match;
    int calls = 0;

    bool create_dir(const Path& dir, std::string& error) override;
    std::FILE* open(const Path& path, std::string& error) override;
    bool write(std::FILE* f, const std::string& data, std::string& error) override;
    bool flush(std::FILE* f, std::string& error) override;
    bool sync(std::FILE* f, std::string& error) override;
    bool close(std::FILE* f, std::string& error) override;
    bool rename(const Path& from, const Path& to, std::string& error) override;
    bool sync_dir(const Path& dir, std::string& error) override;

  private:
    bool fails(Step step, const Path& path, std::string& error);
    std::FILE* current_ = nullptr;  // the file being written, and the path it was opened at
    Path current_path_;
};

// Enters world "w" (flat unless a grid is given) with the items text, sets the player at rest
// on the grass at (128, 224) and runs one world frame, which leaves the camera at (-272, -76)
// and the visible window filled.
void enter_standing(Session& s, const std::string& items_json = "",
                    const TileGrid& grid = flat_world());
// The window point at the centre of map cell (x, y) under that camera.
struct Point {
    int x, y;
};
Point cell_point(int x, int y);
// A press at the centre of a map cell, and at the centre of hotbar slot i.
Event press_cell(int x, int y, int button = 1);
Event press_slot(int i, int button = 1);

}  // namespace qt_test
