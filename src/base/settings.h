// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class FileOps;

// What the player has chosen, with the values the game has when nothing is chosen. Each member
// is filled by one key of the settings file, its row of setting_keys below.
struct Settings {
    // Minutes of play between autosaves of a world that changed, fractions allowed (0.05 is three
    // seconds); 0 turns autosave off.
    double autosave_minutes = 5;
    // The window: the desktop's fullscreen or not, maximised or not, and its size in points when
    // the player resized it (none: the game's own 800 × 600).
    bool fullscreen = false;
    bool maximized = false;
    struct WindowSize {
        int w = 0;
        int h = 0;
        bool operator==(const WindowSize&) const = default;
    };
    std::optional<WindowSize> window_size;
    // The sound: its volume from 0 to 100, and whether it is muted.
    int volume = 80;
    bool muted = false;
    // Whether a tile being mined shows cracks and the tile under the pointer an outline.
    bool show_mining_progress = false;
    // The keys the player bound, action by action: each action's name in the file with the SDL
    // names of its keys, in the file's order. An action not listed has its default keys (see
    // input/actions.h); the names are checked against SDL's where the keys are read
    // (platform/key_bindings), so a list is kept here as the file gives it.
    using Bindings = std::vector<std::pair<std::string, std::vector<std::string>>>;
    Bindings keys;
    // The gamepad's buttons the player bound, as `keys` does it, by SDL's names of the buttons
    // ("a", "leftshoulder", "righttrigger"; see input/pad_buttons.h).
    Bindings pad;

    bool operator==(const Settings&) const = default;
};

// One key of the settings file: its JSON name, the member of Settings it fills (whose value in
// Settings{} is its default), and the range of its values. The member's type is the key's kind:
// int a whole number, double any number, bool true or false, a WindowSize [width, height] of
// whole numbers, Bindings an object of lists of names (see the bounds below).
//
// A key with a label also has its row on the settings screen, in the order of `place`: a flag is
// turned on and off, a whole number slides through its range (Left and Right by `step`), a number
// steps through `steps` (from a value between two to the next listed above it, after the last to
// the first) and is shown in its `unit` ("1 minute", "5 minutes", 0 as "Off"). `change` says what
// a change there does beyond the setting.
struct SettingKey {
    enum class Kind { whole, number, flag, size, bindings };
    enum class Change {
        set,              // the setting is changed, and read where it is used
        asked_of_window,  // the window is asked to change it (the fullscreen, as F11 does)
        heard,            // a short sound tells the new level; a drag is written once let go
    };
    using Member = std::variant<int Settings::*, double Settings::*, bool Settings::*,
                                std::optional<Settings::WindowSize> Settings::*,
                                Settings::Bindings Settings::*>;
    const char* name;
    Member member;
    // A number from `lo` to `hi`; each side of a size from `lo` to `hi`; a flag has none.
    double lo = 0;
    double hi = 0;
    // What the lists of bindings name: "key" ("a list of key names", "the default keys").
    const char* names = "key";
    const char* label = nullptr;
    int place = 0;
    int step = 1;
    std::span<const double> steps = {};
    const char* unit = nullptr;
    Change change = Change::set;

    // Kind's values are in the order of Member's types.
    constexpr Kind kind() const { return static_cast<Kind>(member.index()); }
};

// The periods the settings screen steps the autosave through, in minutes (0 is off).
inline constexpr double autosave_steps[] = {0, 1, 2, 5, 10, 15, 30};

// Every key, in the order a new file writes them. A new setting is a member above and a row here
// (with a label, a row of the settings screen too).
inline constexpr SettingKey setting_keys[] = {
    {.name = "autosave_minutes",
     .member = &Settings::autosave_minutes,
     .lo = 0,
     .hi = 24 * 60,
     .label = "Autosave",
     .place = 4,
     .steps = autosave_steps,
     .unit = "minute"},
    {.name = "fullscreen",
     .member = &Settings::fullscreen,
     .label = "Fullscreen",
     .place = 3,
     .change = SettingKey::Change::asked_of_window},
    {.name = "maximized", .member = &Settings::maximized},
    {.name = "window_size", .member = &Settings::window_size, .lo = 1, .hi = 1 << 15},
    {.name = "volume",
     .member = &Settings::volume,
     .lo = 0,
     .hi = 100,
     .label = "Volume",
     .place = 1,
     .step = 5,
     .change = SettingKey::Change::heard},
    {.name = "muted", .member = &Settings::muted, .label = "Mute", .place = 2},
    {.name = "show_mining_progress",
     .member = &Settings::show_mining_progress,
     .label = "Show mining progress",
     .place = 5},
    {.name = "keys", .member = &Settings::keys},
    {.name = "pad", .member = &Settings::pad, .names = "button"},
};

// The bounds of "keys": at most this many actions, each with at most this many keys, and names
// (of actions and keys) of at most this many bytes with no control character. A larger object
// is refused whole; a list past them, that action's.
inline constexpr std::size_t max_bound_actions = 32;
inline constexpr std::size_t max_keys_per_action = 8;
inline constexpr std::size_t max_key_name_bytes = 32;

// What a key takes, as the line about a refused value says it: "a whole number from 0 to 100",
// "a number from 0 to 1440", "true or false", "[width, height], whole numbers from 1 to 32768",
// "an object of at most 32 actions, each with a list of key names" (of button names, for "pad").
std::string setting_takes(const SettingKey& key);
// The key's value in `s` as that line says it: "80", "0.05", "true", "[1024, 700]", and "the
// game's own size" for a window of no size, "the default keys" for no bindings ("the default
// buttons" for "pad").
std::string setting_text(const SettingKey& key, const Settings& s);

// Where the settings file is: "$XDG_CONFIG_HOME/quarrytale/settings.json" when XDG_CONFIG_HOME
// is an absolute path, else "$HOME/.config/quarrytale/settings.json" when HOME is; none when
// neither is (the game then keeps its defaults and writes no file). Either may be null.
std::optional<std::filesystem::path> settings_path(const char* xdg_config_home, const char* home);

// The player's settings file: a JSON object whose keys are the names of setting_keys.
//
// A missing file or key means the default. A file that cannot be read or is not a JSON object
// (one larger than 64 KiB, nested more than 64 deep, holding a NUL byte or anything but blanks
// after the object) gives the defaults, one line on stderr, and is never written over while the
// game runs; a key whose value is not of its kind or range gives that key's default and one
// line. In "keys", a list that is not one of at most 8 names of at most 32 bytes each, with no
// control character, gives that action's default keys and one line. Keys the game does not know
// are kept as they are when the file is written again, as long as the whole file stays within
// the 64 KiB the game reads: those that would pass it are left out, with one line naming them;
// the game's own keys are always written (the bounds of "keys" keep them far below it).
//
// Each SettingsFile stages its writes under a name of its own (".settings.json.PID-RANDOM.tmp"),
// so two copies of the game never write over each other's staged file; at start the staged
// files a killed writer left (its process gone, or the older game's ".settings.json.tmp") are
// removed.
class SettingsFile {
  public:
    // Reads the file at `path`; none: there is no file, and nothing is ever written.
    SettingsFile(std::optional<std::filesystem::path> path, FileOps& ops);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const Settings& values() const { return values_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }

    // Keeps `changed` as the player's settings and writes the file, with the same care as a
    // world file (staged beside it, synced, renamed over it, its folder synced), when any value
    // differs from what the file holds. Only the keys that were in the file or have changed are
    // written. False, with one line on stderr, when it could not be written (the old file whole);
    // also false, without a line after the first, when the file is one that could not be read.
    bool save(const Settings& changed);

  private:
    // Removes the staged files of this file that killed writers left.
    void remove_leftovers();

    std::optional<std::filesystem::path> path_;
    FileOps& ops_;
    Settings values_;
    // The file's JSON object as read or last written, unknown keys and all.
    struct Document;
    std::unique_ptr<Document> doc_;
    std::string staged_name_;  // this writer's own staged file's name
    bool unreadable_ = false;  // the file on disk is kept as it is
    bool told_unwritable_ = false;
};
