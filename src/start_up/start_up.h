// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

// The game's start before its window opens: which display SDL may use, how a failure is told,
// and the folder the game runs in.

// Where SDL is to look for a screen.
struct VideoChoice {
    // The SDL video drivers to try, in SDL's own order: "x11", "wayland" or "x11,wayland".
    // Empty when SDL_VIDEODRIVER names them: any driver it asks for, with a screen or without
    // (offscreen, dummy), is then SDL's to try.
    std::string drivers;
    // The displays tried, for a line telling that they could not be opened: `the X display
    // ":0" (DISPLAY)`, `... nor the Wayland display "wayland-0" (WAYLAND_DISPLAY)`.
    std::string tried;
    // Why no display can be tried, one line; empty when one can.
    std::string error;
};

// Without SDL_VIDEODRIVER only the displays DISPLAY and WAYLAND_DISPLAY name are tried, so that
// SDL never falls back on a driver without a screen and the game runs where nobody sees it. A
// Wayland display named by a relative WAYLAND_DISPLAY is found in XDG_RUNTIME_DIR, so without
// that it cannot be reached and is not tried. Null and empty values are unset ones.
VideoChoice choose_video(const char* video_driver, const char* display, const char* wayland_display,
                         const char* runtime_dir);

// SDL's video, started on a display as choose_video says from the environment, for as long as
// this lives.
class SdlVideo {
  public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool ok() const { return error.empty(); }
    // The one line telling why there is no video ("no display: ..."), empty when it started.
    std::string error;
};

// Whether a failure before the window opens is shown in a message box as well as on stderr:
// when nobody may read stderr (it is not a terminal, as when the game is started from the
// desktop's menu), a display is named, and SDL_VIDEODRIVER asks for no driver of its own (a
// driver without a screen, a test's).
bool start_failure_box_wanted(bool stderr_is_terminal, const char* video_driver,
                              const char* display, const char* wayland_display);

// Reports a failure before the window opens: its line on stderr, and in a message box when
// start_failure_box_wanted says so for this process (the box waits for the player). Returns
// the game's exit status for it, 1.
int fail_at_start(const std::string& line);

// The variable through which the launcher hands the game a failure of its own, which the game
// reports as its own (fail_at_start) before anything else.
inline constexpr const char* launch_failure_variable = "QUARRYTALE_LAUNCH_FAILURE";

// The folder the game runs in, as a whole path: `pwd` ($PWD) when it is absolute and names the
// working directory (as the shell keeps it, through links), else the working directory's
// own path, else "." when even that cannot be had.
std::filesystem::path working_folder(const char* pwd);
