# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the tests of the scaled window (sourced after lib.sh): a real window manager, the
# frame read out of a screenshot of any size, and pointer positions scaled into the window.

# qt_start_wm: starts openbox on the Xvfb and waits until it manages windows.
qt_start_wm() {
    command -v openbox >/dev/null || qt_fail "needed program 'openbox' is not installed"
    command -v wmctrl >/dev/null || qt_fail "needed program 'wmctrl' is not installed"
    openbox --sm-disable >"$QT_TMP/openbox.log" 2>&1 &
    QT_PIDS+=($!)
    for _ in $(seq 100); do
        wmctrl -m >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    qt_fail "openbox did not start: $(head -c 200 "$QT_TMP/openbox.log")"
}

fit() {
    python3 "$QT_DIR/fit.py" "$@"
}

# qt_window_size: sets WIN_W and WIN_H to the game's window's size.
qt_window_size() {
    # shellcheck disable=SC2034  # all set by getwindowgeometry --shell
    local WIDTH HEIGHT X Y WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_W=$WIDTH
    WIN_H=$HEIGHT
}

# qt_wait_size W H WHAT: waits up to 5 s for the window to be W x H.
qt_wait_size() {
    for _ in $(seq 50); do
        qt_window_size
        [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ] && return 0
        sleep 0.1
    done
    qt_fail "$3: the window is ${WIN_W}x${WIN_H}, expected $1x$2"
}

# qt_frame_shot NAME: a screenshot of the window at its size now, and the 800x600 frame read
# out of it; SHOT is the screenshot, FRAME the frame, VIEW "X Y W H" where the frame lies.
qt_frame_shot() {
    qt_window_size
    qt_shot "$1"
    FRAME=${SHOT%.ppm}-frame.ppm
    VIEW=$(fit frame "$SHOT" "$FRAME" "$WIN_W" "$WIN_H") || qt_fail "cannot read the frame out of $(basename "$SHOT"): $VIEW"
}

# qt_to_window FX FY: sets WX and WY to the window point at the middle of frame pixel (FX, FY)
# for the window's size now.
qt_to_window() {
    qt_window_size
    read -r WX WY < <(python3 - "$WIN_W" "$WIN_H" "$1" "$2" <<'PY'
import sys
w, h, fx, fy = (int(v) for v in sys.argv[1:])
if w * 600 > h * 800:
    vh, vw = h, h * 800 // 600
else:
    vw, vh = w, w * 600 // 800
print((w - vw) // 2 + int((fx + 0.5) * vw / 800), (h - vh) // 2 + int((fy + 0.5) * vh / 600))
PY
    )
}

# Conditions for qt_wait_for on the frame inside a screenshot of any size.
qt_frame_is_start_screen() {
    qt_frame_of "$1" && qt_is_start_screen "$FRAME"
}
qt_frame_is_not_start_screen() {
    qt_frame_of "$1" && ! qt_is_start_screen "$FRAME"
}
qt_frame_is_landed() {
    qt_frame_of "$1" && qt_is_landed_on_flat "$FRAME"
}
qt_frame_cell_is_sky() {
    qt_frame_of "$3" && qt_cell_is_sky "$1" "$2" "$FRAME"
}
qt_frame_of() {
    FRAME=${1%.ppm}-frame.ppm
    local size
    size=$(pix size "$1")
    fit frame "$1" "$FRAME" ${size% *} ${size#* } >/dev/null
}

# qt_hold_frame FX FY SECONDS: holds the left button on frame pixel (FX, FY) as scaled into
# the window now.
qt_hold_frame() {
    qt_to_window "$1" "$2"
    qt_click_hold "$WX" "$WY" "$3"
}

# qt_settings_value KEY: the value of KEY in the settings file, as JSON on one line (none when
# it is not there).
qt_settings_value() {
    python3 - "${QT_CONFIG_HOME:-$QT_TMP/config}/quarrytale/settings.json" "$1" <<'PY'
import json, sys
try:
    doc = json.load(open(sys.argv[1]))
except FileNotFoundError:
    sys.exit(0)
if sys.argv[2] in doc:
    print(json.dumps(doc[sys.argv[2]], separators=(",", ":")))
PY
}

# qt_wait_setting KEY VALUE WHAT: waits up to 3 s for the settings file to hold KEY: VALUE.
qt_wait_setting() {
    local got=""
    for _ in $(seq 30); do
        got=$(qt_settings_value "$1")
        [ "$got" = "$2" ] && return 0
        sleep 0.1
    done
    qt_fail "$3: the settings file's \"$1\" is ${got:-missing}, expected $2"
}

# qt_write_settings JSON: the settings file the next start reads.
qt_write_settings() {
    mkdir -p "${QT_CONFIG_HOME:-$QT_TMP/config}/quarrytale"
    printf '%s\n' "$1" >"${QT_CONFIG_HOME:-$QT_TMP/config}/quarrytale/settings.json"
}
