// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the tests and the benchmarks, with no SDL: a scratch folder and its snapshots,
// controlled chance, a file layer that fails on demand, and a whole game that runs frame by frame.
// The pictures, the fonts and the canvas come from one of two back ends, which a test program
// links one of: support_null.cpp (the logic tests: plain pictures, null fonts, a recording
// canvas) or support_sdl.cpp (sdl_support.h: the real pictures and fonts, SDL's offscreen canvas).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/generate.h"
#include "core/image_loader.h"
#include "core/item_counts.h"
#include "core/world_store.h"
#include "core/world_text.h"
#include "draw/canvas.h"
#include "draw/recording_canvas.h"
#include "files/posix_files.h"
#include "input/input.h"
#include "shell/game.h"

namespace qt_test {

// Every picture of the game and its two fonts (32 and 20 points), made once for the whole run by
// the back end the program links: plain pictures in memory for every file the game reads and
// null fonts, or the pictures of assets/images and the real fonts.
struct Assets {
    GameImages images;
    const Font& font;
    const Font& small_font;
};
const Assets& assets();

// A fresh 800 × 600 canvas of the back end: a RecordingCanvas measuring text with the null
// fonts' advance, or SDL's offscreen canvas.
std::unique_ptr<Canvas> make_canvas();

// A pixel or colour as (r, g, b), from 0xAARRGGBB or from a Color.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb rgb(std::uint32_t argb);
Rgb rgb(Color c);
std::ostream& operator<<(std::ostream& out, const Rgb& c);
// Whether every channel of `a` is within `tolerance` of `b`'s.
bool near(const Rgb& a, const Rgb& b, int tolerance);
// `over` laid on `under` with an opacity of 0 to 255, unrounded channels rounded to nearest.
Rgb blend(const Rgb& over, int opacity, const Rgb& under);

// How a recorded call shows in a failed expectation.
void PrintTo(const DrawCall& call, std::ostream* out);
// The last recorded call that covers (x, y), pictures taken as opaque: what shows there. None when
// no call covers it (an outline covers only its ring; text covers nothing: its height is not
// known).
std::optional<DrawCall> top_call_at(const RecordingCanvas& c, int x, int y);
// Whether two pictures have the same size and the same pixels.
bool same_pixels(const Image& a, const Image& b);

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
// Everything under a folder but the lock folder, each entry by its path relative to it.
// `contents`: each file with its bytes and each folder with "<folder>"; `files`: the files
// alone, with their bytes; `names`: every file and folder with nothing read (an empty text each).
enum class Tree { contents, files, names };
std::map<std::string, std::string> snapshot(const std::filesystem::path& root,
                                            Tree what = Tree::contents);

// Gives the numbers in order, then `after` for ever.
RandomSource sequence(std::vector<double> numbers, double after = 0.5);
RandomSource constant(double value);

// A grid from rows of names, each row as long as the first.
TileGrid grid_of(const std::vector<std::vector<std::string>>& rows);

// 500 × 30: air above row 10, grass on row 10, dirt to row 19, stone below.
TileGrid flat_world();
// The flat world with one tile of every kind standing on the grass, in row 9 from column 8:
// grass, dirt, wood, raw_wood, leaf, red_flower, stone, iron. The player stands at columns 4
// and 5, rows 7 to 9.
TileGrid world_with_every_tile();

// A whole game over a scratch folder, driven frame by frame on the back end's canvas.
class Session {
  public:
    // May write world files into the scratch folder before the game starts.
    using Setup = std::function<void(const TempDir&)>;

    // The store is at `folder` within the scratch folder (the scratch folder itself when
    // empty), over the real file layer or over `files`, which must outlive the session.
    explicit Session(const Setup& setup = {}, const std::filesystem::path& folder = {});
    explicit Session(FileOps& files, const Setup& setup = {},
                     const std::filesystem::path& folder = {});

    // One frame of the game. A recording canvas is cleared first, so that it holds the calls of
    // the last frame alone.
    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {});
    void frames(int n, const HeldInput& held = {});
    // Enters a world of that name stored with `grid` (and the items text, when given).
    void enter(const std::string& name, const TileGrid& grid, const std::string& items_json = "");
    // The canvas as the recording canvas it is in the logic tests (throws when it is not one).
    const RecordingCanvas& recording() const;

  private:
    PosixFiles own_files_;          // the file layer when none is given
    std::filesystem::path folder_;  // the store's folder relative to the scratch folder

  public:
    TempDir dir;
    FileOps& files;
    std::filesystem::path root;  // the store's folder
    WorldStore store;
    std::unique_ptr<Game> game;
    std::unique_ptr<Canvas> canvas;  // may be replaced between frames
};

// The real file layer with one step made to fail: every call of it, or only the n-th, and only
// for paths whose text holds a given part. A failing step does no harm of its own: a failing
// close still closes the file, so nothing leaks. Writes, flushes, syncs and closes go by the path
// their file was opened at, a rename by the path it renames to.
class FaultyFiles : public PosixFiles {
  public:
    // The order of name()'s table.
    enum class Step {
        none,
        read,
        list_dir,
        create_dir,
        open,
        write,
        flush,
        sync,
        close,
        rename,
        sync_dir
    };
    // The steps of writing a world file, in the order a save takes them.
    static constexpr Step write_steps[] = {Step::create_dir, Step::open,    Step::write,
                                           Step::flush,      Step::sync,    Step::close,
                                           Step::rename,     Step::sync_dir};
    static const char* name(Step step);
    // The reason a made failure gives, "injected <step> failure".
    static std::string reason(Step step);

    // From now on `step` fails for paths holding `match` (every path when empty): on the
    // `nth` such call from now (1 is the first), or on every one with nth 0.
    void fail(Step step, int nth = 0, const std::string& match = "");
    // No step fails from now on.
    void heal() { fail(Step::none); }
    // Since it was last told to fail: how many calls of the step on matching paths it has seen,
    // and how many of them it made fail.
    int calls() const { return seen_; }
    int failures() const { return failures_; }

    std::optional<std::string> read_file(const Path& path, std::size_t max_bytes,
                                         std::string& error) override;
    std::optional<std::vector<std::string>> list_dir(const Path& dir, std::string& error) override;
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
    Path path_of(std::FILE* f) const;

    Step step_ = Step::none;
    int nth_ = 0;
    std::string match_;
    int seen_ = 0;  // calls of the step on matching paths since it was set
    int failures_ = 0;
    std::map<std::FILE*, Path> open_;  // the files open for writing, and where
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
// The left button held with the pointer at (x, y).
HeldInput left_held_at(int x, int y);
// A press at the centre of a map cell, and at the centre of hotbar slot i.
Event press_cell(int x, int y, int button = 1);
Event press_slot(int i, int button = 1);

// The colours of the world's sky and of the start and crafting screens' panel.
constexpr Rgb sky{90, 150, 250};
constexpr Rgb panel{190, 140, 80};
// A tiny stored grid of two rows: air and dirt over stone and iron.
inline constexpr const char* tiny_grid_text = R"([["air", "dirt"], ["stone", "iron"]])";

// How many line ends a text holds, and its lines without them (the last one even when it has
// none).
int line_count(const std::string& text);
std::vector<std::string> lines_of(const std::string& text);
// `s` written `n` times.
std::string repeat(std::string_view s, int n);
// The names of the items in their order.
std::vector<std::string> names_of(const ItemCounts& items);

}  // namespace qt_test
