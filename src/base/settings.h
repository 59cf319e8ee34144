// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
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

    bool operator==(const Settings&) const = default;
};

// One key of the settings file: its JSON name, the member of Settings it fills (whose value in
// Settings{} is its default), and the range of its values. The member's type is the key's kind:
// int a whole number, double any number, bool true or false, a WindowSize [width, height] of
// whole numbers, Bindings an object of lists of names (see the bounds below).
struct SettingKey {
    enum class Kind { whole, number, flag, size, bindings };
    using Member = std::variant<int Settings::*, double Settings::*, bool Settings::*,
                                std::optional<Settings::WindowSize> Settings::*,
                                Settings::Bindings Settings::*>;
    const char* name;
    Member member;
    // A number from `lo` to `hi`; each side of a size from `lo` to `hi`; a flag has none.
    double lo = 0;
    double hi = 0;

    // Kind's values are in the order of Member's types.
    constexpr Kind kind() const { return static_cast<Kind>(member.index()); }
};

// Every key, in the order a new file writes them. A new setting is a member above and a row here.
inline constexpr SettingKey setting_keys[] = {
    {"autosave_minutes", &Settings::autosave_minutes, 0, 24 * 60},
    {"fullscreen", &Settings::fullscreen},
    {"maximized", &Settings::maximized},
    {"window_size", &Settings::window_size, 1, 1 << 15},
    {"volume", &Settings::volume, 0, 100},
    {"muted", &Settings::muted},
    {"show_mining_progress", &Settings::show_mining_progress},
    {"keys", &Settings::keys},
};

// The bounds of "keys": at most this many actions, each with at most this many keys, and names
// (of actions and keys) of at most this many bytes with no control character. A larger object
// is refused whole; a list past them, that action's.
inline constexpr std::size_t max_bound_actions = 32;
inline constexpr std::size_t max_keys_per_action = 8;
inline constexpr std::size_t max_key_name_bytes = 32;

// What a key takes, as the line about a refused value says it: "a whole number from 0 to 100",
// "a number from 0 to 1440", "true or false", "[width, height], whole numbers from 1 to 32768",
// "an object of at most 32 actions, each with a list of key names".
std::string setting_takes(const SettingKey& key);
// The key's value in `s` as that line says it: "80", "0.05", "true", "[1024, 700]", and "the
// game's own size" for a window of no size, "the default keys" for no bindings.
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
