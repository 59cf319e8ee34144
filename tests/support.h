// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the tests and the benchmarks, with no SDL: controlled chance, grids, and a whole game
// that runs frame by frame, with what support_files.h has (scratch folders, a file layer that
// fails on demand).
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
#include "core/world_kind.h"
#include "core/world_store.h"
#include "draw/canvas.h"
#include "draw/recording_canvas.h"
#include "input/input.h"
#include "support_files.h"

class Game;
class Menu;
struct ItemId;
enum class ScreenId;

void PrintTo(ScreenId id, std::ostream* out);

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

// The last recorded call that covers (x, y), pictures taken as opaque: what shows there. None when
// no call covers it (an outline covers only its ring; text covers nothing: its height is not
// known).
std::optional<DrawCall> top_call_at(const RecordingCanvas& c, int x, int y);
// Whether two pictures have the same size and the same pixels.
bool same_pixels(const Image& a, const Image& b);

// Gives the numbers in order, then `after` for ever.
RandomSource sequence(std::vector<double> numbers, double after = 0.5);
RandomSource constant(double value);

// A grid from rows of names, each row as long as the first.
TileGrid grid_of(const std::vector<std::vector<std::string>>& rows);

// 500 × 30: air above row 10, grass on row 10, dirt to row 19, stone below.
TileGrid flat_world();
// A point of the window, or a map cell.
struct Point {
    int x, y;
};
// Where the test world puts a tile of a kind of world: the kind's tiles (tiles_of) in
// catalogue order, eight to a row from column 8 to 15, on row 9 (standing on the grass), then
// on rows 7, 5, 3 and 1, all within the frame of a player standing on the grass at columns 4
// and 5, rows 7 to 9. A classic world's eight are on row 9: grass at column 8, then dirt,
// wood, raw_wood, leaf, red_flower, stone and iron at column 15. Throws for a tile not of the
// kind, and for a kind of more tiles than that.
Point every_tile_cell(std::string_view tile, WorldKind kind = WorldKind::classic);
// The flat world with every tile of a kind where every_tile_cell puts it.
TileGrid world_with_every_tile(WorldKind kind = WorldKind::classic);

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
    ~Session();

    // One frame of the game. A recording canvas is cleared first, so that it holds the calls of
    // the last frame alone.
    void frame(const std::vector<Event>& events = {}, const HeldInput& held = {});
    void frames(int n, const HeldInput& held = {});
    // Enters a world of that name stored with `grid` (and the items text, when given; and the
    // info text, when given, as its third file).
    void enter(const std::string& name, const TileGrid& grid, const std::string& items_json = "",
               const std::string& info_json = "");
    // The canvas as the recording canvas it is in the logic tests (throws when it is not one).
    const RecordingCanvas& recording() const;

  private:
    PosixFiles own_files_;          // the file layer when none is given
    std::filesystem::path folder_;  // the store's folder relative to the scratch folder

  public:
    // The game's random source gives what this gives (0.5 unless a test sets another).
    RandomSource roll = constant(0.5);
    TempDir dir;
    FileOps& files;
    std::filesystem::path root;  // the store's folder
    WorldStore store;
    std::unique_ptr<Game> game;
    std::unique_ptr<Canvas> canvas;  // may be replaced between frames
};

// Enters world "w" (flat unless a grid is given) with the items text, sets the player at rest
// on the grass at (128, 224) and runs one world frame, which leaves the camera at (-272, -76)
// and the visible window filled.
void enter_standing(Session& s, const std::string& items_json = "",
                    const TileGrid& grid = flat_world());
// The window point at the centre of map cell (x, y) under that camera.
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

// The names of the items in their order.
std::vector<std::string> names_of(const ItemCounts& items);

// The game's menus, reached by their items' ids (never by counting rows or pixels).
// The menu on top of the game's screens (throws when the top screen is no menu).
const Menu& top_menu(const Game& game);
// The row of the setting named `name` in the settings file (throws for a name no key has).
ItemId setting_row(std::string_view name);
// The id of the lit item of the menu on top.
ItemId lit_item(const Game& game);
// A press at the centre of the item of `id` in the menu on top (throws when the menu has no such
// item or it is scrolled out of view).
Event press_item(const Game& game, ItemId id);
// The presses of Up or Down that light the item of `id` in the menu on top, from the lit one;
// with Return after them, that choose it.
std::vector<Event> keys_to(const Game& game, ItemId id);
std::vector<Event> keys_to_choose(const Game& game, ItemId id);
// Chooses the item of `id` in the menu on top, in a frame of its own: a press on it, the list
// turned by the wheel first when it is out of view.
void choose(Session& s, ItemId id);

}  // namespace qt_test
