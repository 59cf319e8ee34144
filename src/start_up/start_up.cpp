// SPDX-License-Identifier: GPL-3.0-or-later
#include "start_up/start_up.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/report.h"

namespace {
bool is_set(const char* value) {
    return value != nullptr && *value != '\0';
}
}  // namespace

VideoChoice choose_video(const char* video_driver, const char* display, const char* wayland_display,
                         const char* runtime_dir) {
    if (is_set(video_driver)) return {};
    VideoChoice choice;
    if (is_set(display)) {
        choice.drivers = "x11";
        choice.tried = "the X display \"" + std::string(display) + "\" (DISPLAY)";
    }
    std::string wayland_unreachable;
    if (is_set(wayland_display)) {
        if (wayland_display[0] == '/' || is_set(runtime_dir)) {
            choice.drivers += choice.drivers.empty() ? "wayland" : ",wayland";
            choice.tried += (choice.tried.empty() ? "" : " nor ") +
                            std::string("the Wayland display \"") + wayland_display +
                            "\" (WAYLAND_DISPLAY)";
        } else {
            wayland_unreachable = "WAYLAND_DISPLAY is \"" + std::string(wayland_display) +
                                  "\" but XDG_RUNTIME_DIR, where it is found, is not set";
        }
    }
    if (choice.drivers.empty())
        choice.error =
            "no display: DISPLAY is not set and " +
            (wayland_unreachable.empty() ? "WAYLAND_DISPLAY is not set" : wayland_unreachable);
    return choice;
}

SdlVideo::SdlVideo() {
    const char* video_driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    const VideoChoice choice =
        choose_video(video_driver, display, wayland_display, std::getenv("XDG_RUNTIME_DIR"));
    if (!choice.error.empty()) {
        error = choice.error;
        return;
    }
    if (!choice.drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
    error = choice.drivers.empty()
                ? std::string("cannot start SDL: ") + SDL_GetError()
                : "no display: cannot open " + choice.tried + ": " + SDL_GetError();
}

SdlVideo::~SdlVideo() {
    SDL_Quit();
}

bool start_failure_box_wanted(bool stderr_is_terminal, const char* video_driver,
                              const char* display, const char* wayland_display) {
    return !stderr_is_terminal && !is_set(video_driver) &&
           (is_set(display) || is_set(wayland_display));
}

int fail_at_start(const std::string& line) {
    report(line);
    if (start_failure_box_wanted(isatty(STDERR_FILENO) == 1, std::getenv("SDL_VIDEODRIVER"),
                                 std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        // The line is on stderr already; a box that cannot be shown adds nothing to it.
        const std::string message = mask_controls(line);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quarrytale - cannot start", message.c_str(),
                                 nullptr);
    }
    return 1;
}

std::filesystem::path working_folder(const char* pwd) {
    if (pwd != nullptr && pwd[0] == '/') {
        std::filesystem::path named = std::filesystem::path(pwd).lexically_normal();
        if (named.has_relative_path() && named.filename().empty()) named = named.parent_path();
        struct stat at_named {
        }, here{};
        if (::stat(named.c_str(), &at_named) == 0 && ::stat(".", &here) == 0 &&
            at_named.st_dev == here.st_dev && at_named.st_ino == here.st_ino)
            return named;
    }
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec || cwd.empty()) return ".";
    return cwd;
}
