// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "core/binding_lists.h"
#include "core/fitted_texts.h"
#include "draw/canvas.h"
#include "draw/rect.h"
#include "input/actions.h"
#include "input/input.h"
#include "input/menu_moves.h"

// What a menu's item stands for, whatever menu shows it. A screen maps the ids of its items to
// what they do, in one place; a test finds an item by its id.
enum class MenuId {
    resume,
    settings,
    return_to_worlds,
    save_and_quit,
    quit,
    setting,  // a setting's row: `of` is its row in setting_keys
    keys,
    bind,  // an action's keys and buttons: `of` is the action
    reset_keys,
    back,
    text,  // a text typed in (a name): `of` tells which, for the screen that has several
    worlds,
    world,  // a stored world's row: `of` is its place in the list
    new_world,
    rename,
    copy,
    delete_world,
    make,  // the new world made as its screen says
    kind,
    size,
    yes,  // a question's answers
    no,
};

// The id's name, as a failed test tells it ("return_to_worlds").
std::string_view menu_id_name(MenuId id);

// An item's id: what it stands for, and which one of its kind.
struct ItemId {
    MenuId id;
    int of = 0;
    constexpr ItemId(MenuId id, int of = 0) : id(id), of(of) {}
    constexpr bool operator==(const ItemId&) const = default;
};
// The row of the setting named `name` in the settings file (none for a name no key has), and
// the row of an action on the keys screen.
std::optional<ItemId> setting_item(std::string_view name);
constexpr ItemId bind_item(Action action) {
    return {MenuId::bind, static_cast<int>(action)};
}

// How an item is worked. An action, a submenu and a key-capture row are chosen (Return, A, a
// click): the screen does what their id says. A toggle turns its setting on and off, a choice
// steps its setting through its values and a slider slides it (dragged, or Left and Right by its
// step), each in the Settings at once (a setting the window changes is asked for instead); a
// choice of the menu's own values (no setting) steps through them, Left back and Right, Return or
// a click on, and its screen reads the one it shows. Back leaves the menu. A text entry takes
// what is typed while it is lit (Backspace takes the last character back); Return on it chooses
// it.
enum class ItemKind { action, toggle, choice, slider, capture, submenu, back, text_entry };

struct MenuItem {
    ItemId id;
    ItemKind kind;
    std::string label;
    const SettingKey* setting = nullptr;   // of a toggle, a choice or a slider
    bool foot = false;                     // kept at the panel's foot, below the list
    std::string text = {};                 // a text entry's text
    std::vector<std::string> values = {};  // a choice's own values, without a setting
    std::size_t shown = 0;                 // the one of them it shows
    std::string detail = {};               // what an action's row tells beside its label
};

// The measures of a panel; every panel is drawn in the one style of Menu::draw. Rows are
// `row_h` high, `row_step` apart, inset by `inset` from the panel's sides, their words `text_dy`
// below their tops; the first list row is `list_top` below the panel's top. A value is drawn
// from `value_x` (from the panel's left; none when 0), a key-capture row's buttons from
// `second_x`. A panel of no height is centred on the frame and as high as its rows, `inset` above
// and below them.
struct MenuLook {
    Rect panel;
    int inset = 20;
    int list_top = 20;
    int row_h = 56;
    int row_step = 64;
    int text_dy = 10;
    int value_x = 0;
    int second_x = 0;
};
// The small panels over a screen (the pause panel, the start screen's).
inline constexpr MenuLook small_panel{{140, 0, 520, 0}};
// A small panel with a title over its rows (a question, what to do with a world): the rows start
// `list_top` below the panel's top, and the panel is as much higher.
inline constexpr MenuLook titled_panel{{140, 0, 520, 0}, 20, 70};
// A question's panel: its title, then three lines of words in its head band, then its answers.
inline constexpr MenuLook question_panel{{100, 0, 600, 0}, 20, 136};
// A screen of a few rows to fill in (a name typed, a choice of values), with wide values.
inline constexpr MenuLook form_panel{{40, 40, 720, 520}, 20, 70, 54, 62, 8, 230};
// A screen's panel with a title: the settings screen's rows, and the keys screen's longer list.
inline constexpr MenuLook page_panel{{40, 40, 720, 520}, 20, 70, 54, 62, 8, 430};
inline constexpr MenuLook list_panel{{40, 40, 720, 520}, 20, 56, 44, 48, 5, 290, 500};

// Where a menu's parts lie, computed from its items and its look: the list rows that fit the
// panel, scrolled with a bar when they do not all fit; the foot rows at the panel's bottom; the
// notice band above them.
struct MenuLayout {
    Rect panel;
    std::vector<std::optional<Rect>> rows;  // item by item; none while scrolled out of view
    std::size_t list_rows = 0;              // the items of the list (the rest are the foot's)
    std::size_t shown = 0;                  // how many list rows show at once
    std::optional<Rect> bar, thumb;         // the scroll bar, while the list scrolls
    std::optional<Rect> band;               // where the notice is written
};

// What an input did to a menu, for its screen to carry out.
struct MenuDone {
    std::optional<ItemId> chosen;         // an action, a submenu, a capture row or a text chosen
    std::optional<ItemId> stepped;        // a choice of the menu's own values stepped
    bool back = false;                    // Back chosen, or Esc, B, the menu's key: leave
    const SettingKey* changed = nullptr;  // a setting changed in the Settings
    const SettingKey* asked = nullptr;    // a change of the window's asked for (the fullscreen)
    bool cue = false;                     // a slider's level set: the short sound that tells it
};

// A menu: a list of items declared by id, a lit one, its list scrolled, and a notice band. One
// piece of code works every menu for the keys (Up, Down, Left, Right, Return, Esc), the pointer
// (a move lights the item under it, a press chooses it, a slider is dragged), the wheel (the list
// scrolls) and a gamepad (its d-pad, A and B), and one draws every panel.
class Menu {
  public:
    explicit Menu(MenuLook look = small_panel, std::string title = {});

    // The declaration: each adds an item and returns the menu.
    // An action or a submenu; `detail`, when given, is told beside the label (from `value_x`).
    Menu& add_action(ItemId id, std::string label, std::string detail = {});
    Menu& add_submenu(ItemId id, std::string label);
    Menu& add_back(std::string label = "Back");
    // The setting's row, worked as its kind says: a flag is a toggle, a number with steps a
    // choice, a whole number a slider.
    Menu& add_setting(const SettingKey& key);
    // Every setting with a label, in the order of their places.
    Menu& add_settings();
    Menu& add_capture(Action action);
    Menu& add_text_entry(int which, std::string label);
    // A choice of its own values ("Small", "Large"), the first shown.
    Menu& add_choice(ItemId id, std::string label, std::vector<std::string> values);
    // The item added last goes to the foot (foot items come after every list item).
    Menu& at_foot();
    // With a notice band, written above the foot.
    Menu& with_band();
    // With the notice band in the panel's head instead, at `at` from the panel's top-left (beside
    // or under the title): the notice wrapped to as many lines as it holds, the band filled
    // with `band_fill` first when `filled`.
    Menu& with_head_band(Rect at, bool filled);

    // Opened anew: the first item lit, the list at its top, nothing dragged.
    void reset();
    // One event: a key's or a button's move, a press, a release, a wheel turn, typed text.
    MenuDone take(const Event& e, Settings& settings);
    // A move of the keys or a gamepad.
    MenuDone move(MenuMove m, Settings& settings);
    // Once a frame: a dragged slider follows the pointer; a drag whose release was missed ends
    // when the button is seen up.
    MenuDone update(const HeldInput& held, Settings& settings);
    // A move of the pointer to (x, y): the item under it lit.
    void point_at(int x, int y);
    // Turns the list by `rows` (positive: further down), within its ends.
    void scroll(int rows);
    // Lights the item of `id`; false when the menu has none.
    bool light(ItemId id);

    MenuLayout layout() const;
    std::optional<std::size_t> index_of(ItemId id) const;
    // Where the item of `id` is drawn; none when it is scrolled out of view or not there.
    std::optional<Rect> rect_of(ItemId id) const;
    std::optional<std::size_t> item_at(int x, int y) const;
    const MenuItem& lit_item() const { return items[lit]; }
    // The slider's track on row `r`: its low end at the left.
    Rect track(const Rect& r) const;

    // The frame dimmed, the panel, its title, its rows (the lit one lit) with their values, the
    // scroll bar, the notice: each text cut to its place.
    void draw(Canvas& screen, const Font& font, const Font& small_font,
              const Settings& settings) const;

    static constexpr Color dim{0, 0, 0};
    static constexpr std::uint8_t dim_opacity = 150;
    static constexpr Color panel_colour{190, 140, 80};
    static constexpr Color highlight_colour{235, 200, 130};
    static constexpr Color ink{0, 0, 0};
    static constexpr Color track_colour{110, 80, 45};
    static constexpr Color knob_colour{255, 255, 255};
    static constexpr Color bar_colour{110, 80, 45};
    static constexpr Color thumb_colour{255, 255, 255};
    static constexpr Color band_fill{160, 100, 60};
    static constexpr int head_line_h = 24;
    static constexpr Size frame{800, 600};
    static constexpr int track_w = 180;

    MenuLook look;
    std::string title;
    std::vector<MenuItem> items;
    std::size_t lit = 0;
    std::size_t first = 0;  // the first list item shown
    bool dragging = false;
    bool band = false;
    std::optional<Rect> head_band;  // where the band is in the panel's head, from its top-left
    bool head_filled = false;
    std::string notice;  // the band's words
    // The keys and buttons in force, which the key-capture rows show (the owner's, which outlives
    // the menu); none: as the settings list them.
    const BindingsInForce* in_force = nullptr;

  private:
    Menu& add(MenuItem item);
    MenuDone choose(std::size_t i, Settings& settings);
    MenuDone step(int direction, Settings& settings);
    void drag_to(int x, Settings& settings, MenuDone& done) const;
    void show_lit();

    std::size_t dragged_ = 0;  // the slider dragged, whichever item the pointer lights meanwhile
    mutable FittedTexts fitted_;
    // The head band's notice as last wrapped, and the notice it was wrapped from.
    mutable std::vector<std::string> wrapped_;
    mutable std::string wrapped_from_;
};

// The value a setting's row shows: "80", "On", "Off", "5 minutes", "0.05 minutes".
std::string value_text(const SettingKey& key, const Settings& settings);
// The value a choice steps to from `value`: the next listed one above it, after the last the
// first.
double next_step(const SettingKey& key, double value);
