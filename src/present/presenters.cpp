// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/presenters.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/report.h"
#include "gfx/window_surface_frame.h"
#include "present/gl_signs.h"

namespace {
Making<Presenter> on_renderer(std::string_view name, SDL_Renderer* made, Size frame, Fit fit) {
    Making<Presenter> m;
    if (!made) return m;
    m.made = std::make_unique<Presenter>();
    m.made->name = name;
    m.made->renderer.reset(made);
    m.made->canvas = std::make_unique<SdlCanvas>(made, frame);
    m.fit = fit;
    return m;
}
}  // namespace

bool renderer_draws_on_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    const std::string name = info.name ? info.name : "";
    if (name.rfind("opengl", 0) != 0) return false;
    // The renderer's context is the current one once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string || !SDL_GL_GetCurrentContext()) return false;
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* text = get_string(gl_renderer);
    return text && software_rasteriser(reinterpret_cast<const char*>(text));
}

std::vector<PresenterEntry<Presenter>> presenters(SDL_Window* window, Size frame) {
    std::vector<PresenterEntry<Presenter>> list;
    list.push_back({presentation_name(Presentation::gl),
                    [window] { return gl_fit(gl_signs(window)); },
                    [window, frame] {
                        // (SDL gives the window GL of its own when it has none yet.)
                        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
                        const Fit fit = r && renderer_draws_on_cpu(r) ? Fit::poorly : Fit::well;
                        return on_renderer(presentation_name(Presentation::gl), r, frame, fit);
                    }});
    list.push_back(
        {presentation_name(Presentation::software),
         [window] { return WindowSurfaceFrame::available(window) ? Fit::well : Fit::cannot; },
         [window, frame] {
             Making<Presenter> m;
             auto canvas = SdlCanvas::on_window_surface(window, frame);
             if (!canvas) return m;
             m.made = std::make_unique<Presenter>();
             m.made->name = presentation_name(Presentation::software);
             m.made->canvas = std::move(canvas);
             m.fit = Fit::well;
             return m;
         }});
    // It draws into the window's surface as the one above does, through a renderer: only where
    // that one could not be made.
    list.push_back({"sdl software renderer", [] { return Fit::poorly; },
                    [window, frame] {
                        return on_renderer("sdl software renderer",
                                           SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE),
                                           frame, Fit::poorly);
                    }});
    return list;
}

std::unique_ptr<Presenter> choose_presenter(SDL_Window* window, Size frame, const char* asked) {
    const PresentationChoice choice = presentation_choice(asked);
    if (!choice.error.empty()) report(choice.error);
    return choose_presenter(presenters(window, frame), presentation_name(choice.presentation)).made;
}
