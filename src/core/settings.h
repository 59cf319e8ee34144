// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/file_ops.h"

// What the player has chosen, with the values the game has when nothing is chosen.
struct Settings {
    // Minutes of play between autosaves of a world that changed; 0 turns autosave off.
    int autosave_minutes = 5;
    static constexpr int max_autosave_minutes = 24 * 60;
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
    static constexpr int max_window_side = 1 << 15;
    // The sound: its volume from 0 to 100, and whether it is muted.
    int volume = 80;
    bool muted = false;

    bool operator==(const Settings&) const = default;
};

// Where the settings file is: "$XDG_CONFIG_HOME/quarrytale/settings.json" when XDG_CONFIG_HOME
// is an absolute path, else "$HOME/.config/quarrytale/settings.json" when HOME is; none when
// neither is (the game then keeps its defaults and writes no file). Either may be null.
std::optional<std::filesystem::path> settings_path(const char* xdg_config_home, const char* home);

// The player's settings file: a JSON object whose keys are the settings' names
// ("autosave_minutes", "fullscreen", "maximized", "window_size", "volume", "muted").
//
// A missing file or key means the default. A file that cannot be read or is not a JSON object
// gives the defaults, one line on stderr, and is never written over while the game runs; a key
// whose value is not of its kind or range gives that key's default and one line. Keys the game
// does not know are kept as they are when the file is written again.
class SettingsFile {
  public:
    // Reads the file at `path`; none: there is no file, and nothing is ever written.
    SettingsFile(std::optional<std::filesystem::path> path, FileOps& ops);

    const Settings& values() const { return values_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }

    // Keeps `changed` as the player's settings and writes the file, with the same care as a
    // world file (staged beside it, synced, renamed over it, its folder synced), when any value
    // differs from what the file holds. Only the keys that were in the file or have changed are
    // written. False, with one line on stderr, when it could not be written (the old file whole);
    // also false, without a line after the first, when the file is one that could not be read.
    bool save(const Settings& changed);

  private:
    std::optional<std::filesystem::path> path_;
    FileOps& ops_;
    Settings values_;
    nlohmann::ordered_json doc_ = nlohmann::ordered_json::object();
    bool unreadable_ = false;  // the file on disk is kept as it is
    bool told_unwritable_ = false;
};
