// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * xwatch
 *
 * Reports every top-level window that is created or mapped on the display,
 * one line each, until it is killed:
 *
 *   ready
 *   create 0x200001
 *   map 0x200001 "window name"
 *
 * "ready" is printed once the root window is being watched, so a test can
 * start the program under observation after reading it. Catches windows
 * that exist only for a moment, which polling with xdotool could miss.
 *
 * A change of the root window's property QUARRYTALE_XWATCH_SYNC prints
 *
 *   sync
 *
 * after every window event the X server had before it: a test that sets the
 * property and reads "sync" has seen all of them.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

static int ignore_error(Display* display, XErrorEvent* event) {
    (void)display;
    (void)event;
    return 0;
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xwatch: cannot open display\n");
        return 2;
    }
    /* A window may be gone again before its name is asked for. */
    XSetErrorHandler(ignore_error);
    const Atom sync = XInternAtom(display, "QUARRYTALE_XWATCH_SYNC", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            printf("create 0x%lx\n", (unsigned long)event.xcreatewindow.window);
        } else if (event.type == MapNotify) {
            char* name = NULL;
            XFetchName(display, event.xmap.window, &name);
            printf("map 0x%lx \"%s\"\n", (unsigned long)event.xmap.window, name ? name : "");
            if (name != NULL) {
                XFree(name);
            }
        } else if (event.type == PropertyNotify && event.xproperty.atom == sync) {
            printf("sync\n");
        } else {
            continue;
        }
        fflush(stdout);
    }
}
