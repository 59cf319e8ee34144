// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    // The hints ("Show hints" on the settings screen): a tile being mined shows cracks, the tile
    // under the pointer an outline, the crafting screen what each recipe makes and what is held,
    // the slot under the pointer its item's name, a click above the sky why it built nothing.
    bool show_mining_progress = false;
    // The keys the player bound, action by action: each action's name in the file with the SDL
    // names of its keys, in the file's order. An action not listed has its default keys (see
    // input/actions.h); the names are checked against SDL's where the keys are read
    // (platform/key_bindings), so a list is kept here as the file gives it.
    using Bindings = std::vector<std::pair<std::string, std::vector<std::string>>>;
    Bindings keys;
    // The actions whose lists in the file's "keys" could not be read (not a list of names within
    // the bounds below), in the file's order: they have their default keys, and each list stays
    // in the file as it is until the player binds that action, or Reset to defaults resets it
    // (the game's actions; those it does not have stay). Binding and resetting take an action
    // out of here.
    std::vector<std::string> keys_refused;
    // The gamepad's buttons the player bound, as `keys` does it, by SDL's names of the buttons
    // ("a", "leftshoulder", "righttrigger"; see input/pad_buttons.h), and the actions whose lists
    // in "pad" could not be read, as keys_refused.
    Bindings pad;
    std::vector<std::string> pad_refused;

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
    // What the lists of bindings name: "key" ("a list of key names", "the default keys"); and
    // where the actions whose lists the file held but could not be read are kept.
    const char* names = "key";
    std::vector<std::string> Settings::*refused = nullptr;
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
     .label = "Show hints",
     .place = 5},
    {.name = "keys", .member = &Settings::keys, .refused = &Settings::keys_refused},
    {.name = "pad", .member = &Settings::pad, .names = "button", .refused = &Settings::pad_refused},
};

// The bounds of "keys" and "pad": at most this many actions, each with at most this many keys (or
// buttons), and names (of actions, keys and buttons) of at most this many bytes with no control
// character. A larger object
// is refused whole; a list past them, that action's.
inline constexpr std::size_t max_bound_actions = 32;
inline constexpr std::size_t max_keys_per_action = 8;
inline constexpr std::size_t max_key_name_bytes = 32;

// Whether the settings file keeps `name` as the name of a key, a button or an action in "keys" and
// "pad": valid UTF-8 of at most max_key_name_bytes bytes with no control character. The reader
// takes no other name, so the keys screen binds no other.
bool key_name_fits_file(std::string_view name);

// The file is read up to this many bytes and nested this many arrays and objects deep (its own
// object counts), and it is never written larger or deeper.
inline constexpr std::size_t max_settings_bytes = 64 * 1024;
inline constexpr int max_settings_depth = 64;

// Why the reader refuses `text` as a whole settings file, as its line says it ("larger than
// 65536 bytes", "it holds a NUL byte", "not valid UTF-8", "nested more than 64 deep", "not valid
// JSON", "not a JSON object"); empty when it reads it.
std::string settings_refusal(std::string_view text);
// The settings `text` gives (the defaults for a key missing or refused), as the reader reads them
// from a file; every default when the file is refused whole.
Settings settings_of_text(std::string_view text);

// Whether `key` is the window's own (fullscreen, maximised, its size): what each copy of the
// game keeps of its own window.
bool is_window_setting(const SettingKey& key);

// A three-way merge of the settings, key by key and, in "keys" and "pad", action by action: what
// `mine` changed from `base` (what this copy last wrote or read), over `theirs` (what the file
// holds now, another copy's changes in it). An action's list, and whether its list is refused, are
// merged as one.
Settings merged_settings(const Settings& mine, const Settings& base, const Settings& theirs);
// As merged_settings, but the window's keys stay `mine`: another copy's window is its own.
Settings taken_in(const Settings& mine, const Settings& base, const Settings& theirs);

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
// (see settings_refusal) gives the defaults, one line on stderr, and is never written over while
// the game runs, unless the player has it replaced (replace: the old file is kept beside it as
// "settings.json.bad"); a key whose value is not of its kind or range gives that key's default
// and one line. In "keys" (and "pad"), a list that is not one of at most 8 names of at most 32
// bytes each, with no control character, gives that action's default keys (buttons) and one line,
// and stays in the file until that action is bound (Settings::keys_refused, pad_refused).
//
// A write is checked against every rule of the reader before it is made, so that the next start
// reads it back: keys the game does not know are kept as they are, the file written with 4-space
// indents, or on one line when that would pass max_settings_bytes; when even that would, the
// lists of "keys" and "pad" the game could not read are left out first, then the keys it does not
// know, the last first, each with a line; the game's own keys are always written (the bounds of
// "keys" and "pad" keep them far below the limit). A value the reader would refuse is not written
// (one line).
//
// Two copies of the game never lose each other's changes: a write takes a lock on the file's
// folder (a flock), reads the file again under it, applies only the keys (and,
// in "keys" and "pad", the actions) this copy changed since the base it is given, and writes that.
// What another copy changed is read with read_again.
//
// Each SettingsFile stages its writes under a name of its own (".settings.json.PID-RANDOM.tmp"),
// and at start the staged files a killed writer left (its process gone, or the older game's
// ".settings.json.tmp") are removed. A throw while a file is written is caught and told as a
// failed write, the old file whole. Every call may come from any thread, one at a time.
class SettingsFile {
  public:
    // Reads the file at `path`; none: there is no file, and nothing is ever written.
    SettingsFile(std::optional<std::filesystem::path> path, FileOps& ops);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The settings as read at start, or as the last write that worked was asked to make them.
    Settings values() const;
    const std::optional<std::filesystem::path>& path() const { return path_; }

    // Keeps `changed` as the player's settings and writes what it changed from `base` into the
    // file as it is now, with the same care as a world file (staged beside it, synced, renamed
    // over it, its folder synced), when that changes the file. Only the keys that were in the
    // file or have changed are written. False, with one line on stderr and the cause in
    // last_failure, when it could not be written (the old file whole); also false, without a
    // line after the first, when the file is one that could not be read (refusal tells why).
    bool save(const Settings& changed, const Settings& base);
    // Against values() as the base.
    bool save(const Settings& changed);
    // The file read again, for another copy's changes: the settings it holds now, and those
    // this copy had seen in it before (as it read them, with its own writes since). What differs
    // between the two is the other copy's (taken_in). None when there is no file to read or it
    // cannot be read (refusal then tells why); a missing file holds the defaults.
    struct ReadAgain {
        Settings now;
        Settings seen;
    };
    std::optional<ReadAgain> read_again();
    // Replaces a file that could not be read: it is renamed to "settings.json.bad" (the first of
    // ".bad", ".bad.2", ... to ".bad.9" that is free) and `changed` written in full in its place.
    // False, with one line and the cause in last_failure, when that could not be done.
    bool replace(const Settings& changed);

    // Why the file could not be read, at start or since; empty while it can be.
    std::string refusal() const;
    // The line of the last write that failed; empty once one has worked.
    std::string last_failure() const;
    // Where replace kept the old file.
    std::optional<std::filesystem::path> kept_as() const;
    // What the last write left out to stay within the reader's rules, each as its line names it.
    std::vector<std::string> left_out() const;
    // How long a write waits for another copy's lock before it fails.
    std::chrono::milliseconds lock_wait{2000};
    // The names of the game's own actions in "keys" and "pad" ("jump", ...): when either would hold
    // more actions than the reader takes, theirs are the last left out.
    std::vector<std::string> own_actions;

  private:
    // Removes the staged files of this file that killed writers left.
    void remove_leftovers();
    bool save_locked(const Settings& changed, const Settings& base, bool fresh);
    bool refuse_to_write(const Settings& changed);
    bool fail(std::string line);

    std::optional<std::filesystem::path> path_;
    FileOps& ops_;
    mutable std::mutex mutex_;
    Settings values_;
    Settings seen_;            // the file as this copy has seen it (see read_again)
    std::string staged_name_;  // this writer's own staged file's name
    std::string refusal_;      // the file on disk is kept as it is
    bool told_unwritable_ = false;
    std::string last_failure_;
    std::optional<std::filesystem::path> kept_as_;
    std::vector<std::string> left_out_;
};
