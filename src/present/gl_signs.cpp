// SPDX-License-Identifier: GPL-3.0-or-later
// (A file of its own: Xlib's names, Font among them, clash with the game's.)
#include "present/gl_signs.h"

#include <SDL_syswm.h>

#include <cstdlib>

namespace {
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

GlSigns gl_signs(SDL_Window* window) {
    GlSigns signs;
    signs.always_software = variable("LIBGL_ALWAYS_SOFTWARE");
    signs.gallium_driver = variable("GALLIUM_DRIVER");
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return signs;
    signs.x11 = true;
    // One request, answered with the names of every extension the server has.
    int count = 0;
    char** names = XListExtensions(info.info.x11.display, &count);
    for (int i = 0; i < count; ++i) {
        const std::string_view name = names[i];
        signs.glx = signs.glx || name == "GLX";
        signs.card = signs.card || name == "DRI3" || name == "DRI2" || name == "NV-GLX";
    }
    if (names) XFreeExtensionList(names);
#else
    (void)window;
#endif
    return signs;
}
