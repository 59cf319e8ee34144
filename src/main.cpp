// SPDX-License-Identifier: GPL-3.0-or-later
// Quarrytale: start-up, the window and the frame loop.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "audio/sound_player.h"
#include "base/report.h"
#include "base/settings.h"
#include "core/image_loader.h"
#include "core/world_store.h"
#include "draw/presentation.h"
#include "files/posix_files.h"
#include "frame_clock/frame_clock.h"
#include "gfx/font.h"
#include "gfx/font_finder.h"
#include "gfx/sdl_image.h"
#include "input/actions.h"
#include "platform/command_line.h"
#include "platform/game_pads.h"
#include "platform/hangup.h"
#include "platform/key_bindings.h"
#include "platform/sdl_input.h"
#include "present/presenters.h"
#include "shell/exit_save.h"
#include "shell/game.h"
#include "start_up/start_up.h"
#include "window/window_state.h"

namespace {

// What the game shows and plays, all read before the window opens: the pictures and sounds
// through the file layer, each within its bound and checked before it is decoded, and the font at
// its two sizes (`ttf` must outlive them).
struct Assets {
    GameImages images;
    SoundFiles sounds;
    Font font;
    Font small_font;
};

// The assets; none when one cannot be loaded, with `error` the line that tells why.
std::optional<Assets> load_assets(FileOps& files, const TtfLibrary& ttf, std::string& error) {
    auto images =
        load_game_images("assets/images", checked_picture_reader(files, decode_png), error);
    if (!images) {
        error = "cannot load image " + error;
        return std::nullopt;
    }
    auto sounds = load_sound_files("assets/sounds", files, error);
    if (!sounds) {
        error = "cannot load sound " + error;
        return std::nullopt;
    }
    if (!ttf.ok()) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return std::nullopt;
    }
    const auto face = find_font_file("Arial");
    if (!face) {
        error = "no font face found for \"Arial\" (install fonts-liberation2)";
        return std::nullopt;
    }
    Assets out{std::move(*images), std::move(*sounds), Font(*face, 32), Font(*face, 20)};
    if (out.font.empty() || out.small_font.empty()) {
        error = "cannot open font " + *face + ": " + TTF_GetError();
        return std::nullopt;
    }
    return out;
}

// The system's message box over the game's window, telling why the world could not be saved.
// None when no box can be shown; a box closed without a choice counts as quitting, as Escape.
std::optional<SaveAnswer> ask_after_failed_save(SDL_Window* window, const std::string& world,
                                                const std::string& reason) {
    enum : int { quit_id = 0, retry_id = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, quit_id, "Quit without saving"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, retry_id, "Retry"},
    };
    const std::string message =
        "The world \"" + mask_controls(world) + "\" could not be saved:\n" + mask_controls(reason) +
        "\n\nFree some space or fix the folder, then choose Retry.\n"
        "Quit without saving keeps the world as it was stored before this game.";
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR,
                                 window,
                                 "Quarrytale - cannot save",
                                 message.c_str(),
                                 SDL_arraysize(buttons),
                                 buttons,
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        report(std::string("cannot ask whether to save again: ") + SDL_GetError());
        return std::nullopt;
    }
    return pressed == retry_id ? SaveAnswer::retry : SaveAnswer::quit_without_saving;
}

// The exit save, tried again while the player asks for it when `someone_there` (else the game
// ends with the old files); false when no save worked.
bool save_at_exit(Game& game, bool someone_there, SDL_Window* window, const WorldStore& store) {
    std::function<std::optional<SaveAnswer>()> ask;
    if (someone_there)
        ask = [&] {
            return ask_after_failed_save(window, game.world.name.value_or(""), store.last_error);
        };
    return save_until_done([&game] { return game.exit_save(); }, ask);
}

// The player's keys and buttons handed to the input, and shown by the keys screen as they are in
// force.
void use_bindings(SdlInput& input, const FollowedBindings& bindings, Game& game) {
    input.set_bindings(bindings.bindings());
    game.bindings_in_force = bindings.bindings().in_force();
}

// Whether a quit was asked for (SIGINT, SIGTERM, SIGHUP, the window's close) while the start
// finishes saves cut short: it stops there, and the quit then ends the game at its first frame.
// SDL turns the signals into its quit event when its events are pumped, at most every 10 ms.
std::function<bool()> quit_asked() {
    return [last = std::chrono::steady_clock::time_point()]() mutable {
        if (hangup_waiting()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(10)) return false;
        last = now;
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    };
}
}  // namespace

int main(int argc, char* argv[]) try {
    if (const auto status = answer_command_line(argc, argv)) return *status;
    if (const char* failure = std::getenv(launch_failure_variable); failure && *failure)
        return fail_at_start(failure);

    // Every picture, every sound and both fonts, before the window opens.
    PosixFiles files;
    const TtfLibrary ttf;
    std::string error;
    const auto assets = load_assets(files, ttf, error);
    if (!assets) return fail_at_start(error);
    const GameImages& images = assets->images;

    // The player's settings are read before the window opens; a broken file gives the defaults.
    SettingsFile settings(settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                          files);
    if (!settings.path())
        report("neither HOME nor XDG_CONFIG_HOME is set: the settings will not be kept");
    for (const ActionRow& row : action_rows) settings.own_actions.emplace_back(row.name);

    // No display, nobody to show a box to: the line on stderr alone.
    SdlVideo video;
    if (!video.ok()) {
        report(video.error);
        return 1;
    }
    catch_hangup();
    // Gamepads plugged in now or later (SdlInput opens each as SDL tells it was added), with the
    // mappings of SDL_GAMECONTROLLERCONFIG_FILE read through the game's own file layer: started
    // before the window, so that the window shows the game from its first frame.
    const GamePadSubsystem pads(take_mapping_file(files));
    std::optional<Settings::WindowSize> fitted;
    const WindowPtr window =
        open_window("Quarrytale - v1", settings.values(), Game::screen_size, &fitted);
    if (!window) {
        return fail_at_start(std::string("cannot open the window: ") + SDL_GetError());
    }
    if (SurfacePtr icon = surface_view(images.icon_image))
        SDL_SetWindowIcon(window.get(), icon.get());
    // GL where a graphics card draws it; else the frame drawn on the CPU into the window's surface.
    const auto shown =
        choose_presenter(window.get(), Game::screen_size, std::getenv(presentation_variable));
    if (!shown) return fail_at_start(std::string("cannot draw in the window: ") + SDL_GetError());
    SdlCanvas& canvas = *shown->canvas;

    int status = 0;
    {
        const RandomSource random = make_random_source();
        // Whole paths in what the store reports (stderr, the save box), from where it runs.
        WorldStore store(working_folder(std::getenv("PWD")), files, random);
        store.stop_recovery = quit_asked();
        // The player's settings are held by the game: the settings screen and the keys screen
        // change them there, the window its own, and the save worker writes them to the file
        // when they change.
        Game game(images, assets->font, assets->small_font, store, random, settings.values());
        game.keep_settings_in(settings);
        SoundPlayer sound(assets->sounds);
        SdlInput input(window.get(), shown->renderer.get(), Game::screen_size);
        // The player's keys and buttons, read once SDL knows the keyboard (the names of the
        // defaults), and made anew when the keys screen changes them.
        FollowedBindings bindings(game.settings, settings.path() ? settings.path()->string() : "");
        use_bindings(input, bindings, game);
        WindowState window_state(window.get(), game.settings, Game::screen_size, fitted);
        FrameClock clock;
        bool told_frame_failure = false;
        while (game.running) try {
                input.report_window_keys(game.waiting_for_key());
                const auto events = input.poll();
                if (input.take_fullscreen_toggle()) window_state.toggle_fullscreen();
                window_state.frame();
                if (input.take_redraw_request()) canvas.invalidate();
                game.frame(events, input.held(), canvas);
                if (game.take_fullscreen_toggle()) window_state.toggle_fullscreen();
                if (bindings.follow(game.settings)) use_bindings(input, bindings, game);
                sound.play(game.sounds, game.settings);
                // Written on the save worker, off the frame: a write that failed (a full disk) is
                // tried again at the next change and at exit, not in every frame.
                game.settings_frame();
                // The frame clock holds the pace between the window's presents.
                canvas.present([&clock] { clock.wait(); });
            } catch (const std::exception& e) {
                // Nothing of the game's own throws in a frame; should anything, it is told once and
                // the game goes on at its pace, so that the world is saved at its end as ever.
                if (!std::exchange(told_frame_failure, true))
                    report(std::string("a frame failed, and the game goes on: ") + e.what());
                clock.wait();
            }
        window_state.at_exit();
        // Every settings write asked is done before the game ends: the file holds the last.
        game.finish_settings();
        // After the window's close button (or Save and quit) someone is there to free space and
        // try again; after a signal (a logout, a kill) nobody may be.
        if (!save_at_exit(game, input.close_button_pressed() || game.quit_from_menu, window.get(),
                          store))
            status = 1;
    }
    return status;
} catch (const std::exception& e) {
    // The last net: whatever threw is told, and the game ends with a status that says so.
    report(std::string("the game ended on an error: ") + e.what());
    return 1;
}
