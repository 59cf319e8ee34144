// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * wm_close WINDOW_ID
 *
 * Asks a window to close the way a window manager's close button does: it
 * sends the window a WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW.
 * The window is not destroyed (unlike `xdotool windowclose`); the program
 * that owns it decides what to do.
 *
 * WINDOW_ID may be decimal (as xdotool prints it) or hexadecimal (0x...).
 * Exit status: 0 when the message was sent, 1 on bad usage, 2 when the
 * display cannot be opened, the window does not exist or does not take part
 * in the WM_DELETE_WINDOW protocol.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

static int x_error_code;

static int remember_error(Display* display, XErrorEvent* event) {
    (void)display;
    x_error_code = event->error_code;
    return 0;
}

static int parse_window_id(const char* text, Window* out) {
    char* end = NULL;
    errno = 0;
    unsigned long value = strtoul(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value == 0) {
        return 0;
    }
    *out = (Window)value;
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wm_close WINDOW_ID\n");
        return 1;
    }
    Window window;
    if (!parse_window_id(argv[1], &window)) {
        fprintf(stderr, "wm_close: not a window id: '%s'\n", argv[1]);
        return 1;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        const char* name = getenv("DISPLAY");
        fprintf(stderr, "wm_close: cannot open display '%s'\n", name ? name : "(DISPLAY not set)");
        return 2;
    }
    XSetErrorHandler(remember_error);

    XWindowAttributes attributes;
    x_error_code = 0;
    Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    if (!found || x_error_code != 0) {
        fprintf(stderr, "wm_close: no window 0x%lx on this display\n", (unsigned long)window);
        XCloseDisplay(display);
        return 2;
    }

    Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    /* A window manager only sends the message to windows that ask for it. */
    Atom* protocols = NULL;
    int protocol_count = 0;
    int takes_part = 0;
    if (XGetWMProtocols(display, window, &protocols, &protocol_count)) {
        for (int i = 0; i < protocol_count; ++i) {
            if (protocols[i] == wm_delete_window) {
                takes_part = 1;
            }
        }
        XFree(protocols);
    }
    if (!takes_part) {
        fprintf(stderr, "wm_close: window 0x%lx does not list WM_DELETE_WINDOW in WM_PROTOCOLS\n",
                (unsigned long)window);
        XCloseDisplay(display);
        return 2;
    }

    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = wm_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)wm_delete_window;
    event.xclient.data.l[1] = CurrentTime;

    x_error_code = 0;
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XSync(display, False);
    if (!sent || x_error_code != 0) {
        fprintf(stderr, "wm_close: sending WM_DELETE_WINDOW to 0x%lx failed (X error %d)\n",
                (unsigned long)window, x_error_code);
        XCloseDisplay(display);
        return 2;
    }
    XCloseDisplay(display);
    return 0;
}
