# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034  # XVFB_* are for the scripts that source this file
# The one way the test and bench scripts start an X server of their own: a private Xvfb on a
# display no other server holds, which the server picks itself (-displayfd), so that any number
# of scripts can run side by side.
#
#   source tests/xvfb.sh
#   xvfb_start FOLDER [WIDTHxHEIGHT]   the screen is 1024x768 unless a size is given
#   xvfb_stop                          ends it (safe to call when none was started)
#
# xvfb_start exports DISPLAY and sets XVFB_PID, XVFB_WIDTH and XVFB_HEIGHT; the server's
# output goes to FOLDER/xvfb.log. It returns 1, with the reason in XVFB_ERROR, when the server
# does not come up within 10 s; the caller says so in its own way.

XVFB_PID=""
XVFB_ERROR=""

xvfb_start() {
    local folder=$1 size=${2:-1024x768}
    XVFB_ERROR=""
    if ! [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
        XVFB_ERROR="xvfb_start: the screen size '$size' is not WIDTHxHEIGHT"
        return 1
    fi
    local fdfile=$folder/xvfb.display
    : >"$fdfile"
    # The server writes the display's number, then a newline, once it accepts connections.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" \
        </dev/null >"$folder/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local number="" _
    for _ in $(seq 200); do
        if grep -q $'\n' "$fdfile" 2>/dev/null; then
            number=$(tr -dc '0-9' <"$fdfile")
            break
        fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            XVFB_ERROR="Xvfb exited at start: $(tail -n 3 "$folder/xvfb.log" | tr '\n' ' ')"
            XVFB_PID=""
            return 1
        fi
        sleep 0.05
    done
    if [ -z "$number" ]; then
        XVFB_ERROR="Xvfb did not come up within 10 s"
        return 1
    fi
    export DISPLAY=":$number"
    XVFB_WIDTH=${size%x*}
    XVFB_HEIGHT=${size#*x}
}

xvfb_stop() {
    [ -n "$XVFB_PID" ] || return 0
    kill -TERM "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    return 0
}
