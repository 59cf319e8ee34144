// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * The game's pointer and screen where there is no X server: a library preloaded into the real
 * game (LD_PRELOAD) while it runs on SDL's dummy video driver, so that the kill test can enter
 * a world, mine and look at the start screen without a display. The game binary is the one
 * that ships; only the SDL calls below are taken over, each passing on to SDL's own.
 *
 * The test writes commands into the folder QUARRYTALE_DRIVE_DIR, one per file, named cmd.1,
 * cmd.2, ... (each written under another name first, then renamed, so that it is read whole).
 * They are read in order at the start of each frame's events (the first SDL_PollEvent call
 * after one that found the queue empty):
 *   down X Y    the pointer moves to window point (X, Y) and the left button goes down: SDL's
 *               motion and button events, and SDL_GetMouseState reports it held there
 *   up          the left button goes up where the pointer is
 *   shot PATH   what the window shows (its surface, which holds the last frame laid into it:
 *               the game lays in none while its picture stays the same) is written to PATH as a
 *               binary PPM (written beside it, then renamed); before the first frame, once that
 *               frame is shown
 * Once the game has shown its first frame the file "shown" appears in the folder. A command it
 * cannot read or that names nothing it knows ends the game with status 3 and a line on stderr,
 * so that a broken test never passes as a game that did nothing.
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* folder(void) {
    static const char* dir = NULL;
    if (!dir) {
        dir = getenv("QUARRYTALE_DRIVE_DIR");
        if (!dir || !*dir) {
            fprintf(stderr, "headless_drive: QUARRYTALE_DRIVE_DIR is not set\n");
            exit(3);
        }
    }
    return dir;
}

// SDL's own function NAME into *TO, a function pointer (copied: ISO C casts no object pointer
// to a function pointer, POSIX guarantees dlsym's result can be used so).
static void real(const char* name, void* to, size_t size) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f || size != sizeof f) {
        fprintf(stderr, "headless_drive: SDL has no %s\n", name);
        exit(3);
    }
    memcpy(to, &f, size);
}
#define REAL(name, pointer) \
    if (!pointer) real(name, &pointer, sizeof pointer)

static int next_command = 1;
static int pointer_taken = 0;
static int pointer_x = 0, pointer_y = 0;
static Uint32 buttons = 0;
static SDL_Window* shown_window = NULL;
static char shot_path[4096];
static int frames_shown = 0;
static int at_frame_start = 1;

static void push_button(Uint32 type) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.button.windowID = shown_window ? SDL_GetWindowID(shown_window) : 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = pointer_x;
    e.button.y = pointer_y;
    SDL_PushEvent(&e);
}

static void push_motion(void) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = shown_window ? SDL_GetWindowID(shown_window) : 0;
    e.motion.state = buttons;
    e.motion.x = pointer_x;
    e.motion.y = pointer_y;
    SDL_PushEvent(&e);
}

static void write_shot(SDL_Window* window);

static void refuse(const char* path, const char* line) {
    fprintf(stderr, "headless_drive: %s: cannot follow '%s'\n", path, line);
    exit(3);
}

// Follows every command written since the last look, in order.
static void read_commands(void) {
    for (;;) {
        char path[4096];
        snprintf(path, sizeof path, "%s/cmd.%d", folder(), next_command);
        FILE* f = fopen(path, "r");
        if (!f) return;
        char line[4200] = "";
        const int got = fgets(line, sizeof line, f) != NULL;
        fclose(f);
        line[strcspn(line, "\n")] = '\0';
        if (!got) refuse(path, line);
        ++next_command;
        int x = 0, y = 0;
        char end = 0;
        if (sscanf(line, "down %d %d %c", &x, &y, &end) == 2) {
            pointer_taken = 1;
            pointer_x = x;
            pointer_y = y;
            push_motion();
            buttons = SDL_BUTTON(SDL_BUTTON_LEFT);
            push_button(SDL_MOUSEBUTTONDOWN);
        } else if (strcmp(line, "up") == 0) {
            pointer_taken = 1;
            buttons = 0;
            push_button(SDL_MOUSEBUTTONUP);
        } else if (strncmp(line, "shot ", 5) == 0 && line[5] != '\0' &&
                   strlen(line + 5) < sizeof shot_path) {
            strcpy(shot_path, line + 5);
            if (shown_window) write_shot(shown_window);
        } else {
            refuse(path, line);
        }
    }
}

int SDL_PollEvent(SDL_Event* event) {
    static int (*poll)(SDL_Event*) = NULL;
    REAL("SDL_PollEvent", poll);
    if (at_frame_start) read_commands();
    const int got = poll(event);
    at_frame_start = !got;
    return got;
}

Uint32 SDL_GetMouseState(int* x, int* y) {
    static Uint32 (*state)(int*, int*) = NULL;
    REAL("SDL_GetMouseState", state);
    if (!pointer_taken) return state(x, y);
    if (x) *x = pointer_x;
    if (y) *y = pointer_y;
    return buttons;
}

// The frame in the window's surface, as a binary PPM at shot_path.
static void write_shot(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) refuse(shot_path, SDL_GetError());
    const int w = surface->w, h = surface->h;
    unsigned char* rgb = malloc((size_t)w * (size_t)h * 3);
    if (!rgb) refuse(shot_path, "out of memory");
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int converted = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels,
                                            surface->pitch, SDL_PIXELFORMAT_RGB24, rgb, w * 3);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (converted != 0) refuse(shot_path, SDL_GetError());
    char staged[4200];
    snprintf(staged, sizeof staged, "%s.part", shot_path);
    FILE* out = fopen(staged, "wb");
    if (!out) refuse(staged, "cannot write");
    fprintf(out, "P6\n%d %d\n255\n", w, h);
    const size_t bytes = (size_t)w * (size_t)h * 3;
    const int written = fwrite(rgb, 1, bytes, out) == bytes;
    free(rgb);
    if (fclose(out) != 0 || !written || rename(staged, shot_path) != 0)
        refuse(staged, "cannot write");
    shot_path[0] = '\0';
}

static void after_frame(SDL_Window* window) {
    shown_window = window;
    if (shot_path[0]) write_shot(window);
    if (!frames_shown++) {
        char path[4096];
        snprintf(path, sizeof path, "%s/shown", folder());
        FILE* f = fopen(path, "w");
        if (!f || fclose(f) != 0) refuse(path, "cannot write");
    }
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*update)(SDL_Window*, const SDL_Rect*, int) = NULL;
    REAL("SDL_UpdateWindowSurfaceRects", update);
    const int rc = update(window, rects, count);
    if (rc == 0) after_frame(window);
    return rc;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*update)(SDL_Window*) = NULL;
    REAL("SDL_UpdateWindowSurface", update);
    const int rc = update(window);
    if (rc == 0) after_frame(window);
    return rc;
}
