# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034  # XVFB_* are for the scripts that source this file
# The one way the test and bench scripts start an X server of their own: a private Xvfb on a
# display no other server holds, so that any number of scripts can run side by side.
#
#   source tests/xvfb.sh
#   xvfb_start FOLDER [WIDTHxHEIGHT]   the screen is 1024x768 unless a size is given
#   xvfb_stop                          ends it (safe to call when none was started)
#
# xvfb_start exports DISPLAY and sets XVFB_PID, XVFB_WIDTH and XVFB_HEIGHT; the server's
# output goes to FOLDER/xvfb.log. It returns 1, with the reason in XVFB_ERROR, when no server
# came up within 10 s, in any of 5 tries (on 5 displays); the caller says so in its own way.
#
# A server left to pick its display (-displayfd alone) tries every display from :0 up, making
# and dropping sockets on the ones other servers hold (and it makes no lock file); with many
# tests starting servers, a game then now and then could not open its display ("cannot open
# the X display"). So the starts are taken one at a time, under an flock on a lock file shared
# by every user of this file (XVFB_LOCK, /tmp/quarrytale-xvfb-UID.lock by default); the display
# is chosen here, the first from :10 up that has no lock file, no socket file and no listening
# socket, and the server is given it (so it touches no other display and makes its lock file);
# xvfb_start only returns once our server listens on it and a client has really connected
# (xdpyinfo). A server that could not have its display is ended and the next display tried.
# The lock is held only while a server starts (well under a second, unless the machine is
# very busy).

XVFB_PID=""
XVFB_ERROR=""

# xvfb_listens PID NUMBER: does process PID hold a listening socket of display NUMBER
# (/tmp/.X11-unix/XNUMBER, or its abstract twin)? Its open sockets' inodes are looked up in
# the kernel's table of Unix sockets.
xvfb_listens() {
    local pid=$1 number=$2 inodes
    inodes=$(find "/proc/$pid/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')
    [ -n "$inodes" ] || return 1
    # /proc/net/unix: Num RefCount Protocol Flags Type St Inode Path; flag 00010000 is listening.
    awk -v want="/tmp/.X11-unix/X$number" -v inodes="$inodes" '
        BEGIN { n = split(inodes, list, "\n"); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
        ($8 == want || $8 == "@" want) && $4 == "00010000" && ($7 in mine) { found = 1 }
        END { exit found ? 0 : 1 }' /proc/net/unix
}

# xvfb_free_display FROM: the first display from FROM up that nothing holds or left behind.
xvfb_free_display() {
    local n=$1 held
    held=$(awk '$8 ~ /^@?\/tmp\/\.X11-unix\/X[0-9]+$/ { sub(/^.*X/, "", $8); print $8 }' /proc/net/unix | sort -un)
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || grep -qx "$n" <<<"$held"; do
        n=$((n + 1))
    done
    echo "$n"
}

# xvfb_try FOLDER SIZE DISPLAY: one start of a server on DISPLAY; 0 once a client has connected.
xvfb_try() {
    local folder=$1 size=$2 display=$3
    local fdfile=$folder/xvfb.display
    : >"$fdfile"
    # The server writes the display's number, then a newline, once it accepts connections. It
    # must not hold the start lock (fd 7) for its whole life. -noreset: by default an X server
    # resets itself when its last client leaves, and refuses connections meanwhile; a game
    # started just after xdpyinfo, xset or another game had left then could not open the
    # display.
    Xvfb ":$display" -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" 7>&- \
        </dev/null >>"$folder/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local number="" _
    for _ in $(seq 200); do
        if grep -q $'\n' "$fdfile" 2>/dev/null; then
            number=$(tr -dc '0-9' <"$fdfile")
            break
        fi
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            XVFB_ERROR="Xvfb exited at start: $(tail -n 3 "$folder/xvfb.log" | tr '\n' ' ')"
            wait "$XVFB_PID" 2>/dev/null
            XVFB_PID=""
            return 1
        fi
        sleep 0.05
    done
    if [ -z "$number" ]; then
        XVFB_ERROR="Xvfb did not come up within 10 s"
        xvfb_stop
        return 1
    fi
    # The display is ours: our server listens on its socket, and a client gets in.
    if ! xvfb_listens "$XVFB_PID" "$number"; then
        XVFB_ERROR="our Xvfb $XVFB_PID said display :$number, but does not listen on its socket"
        xvfb_stop
        return 1
    fi
    if ! timeout 5 xdpyinfo -display ":$number" >/dev/null 2>>"$folder/xvfb.log"; then
        XVFB_ERROR="Xvfb said display :$number is up, but xdpyinfo cannot connect to it"
        xvfb_stop
        return 1
    fi
    export DISPLAY=":$number"
}

xvfb_start() {
    local folder=$1 size=${2:-1024x768}
    XVFB_ERROR=""
    if ! [[ $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
        XVFB_ERROR="xvfb_start: the screen size '$size' is not WIDTHxHEIGHT"
        return 1
    fi
    command -v xdpyinfo >/dev/null || {
        XVFB_ERROR="xvfb_start: needed program 'xdpyinfo' (x11-utils) is not installed"
        return 1
    }
    local lock=${XVFB_LOCK:-/tmp/quarrytale-xvfb-$(id -u).lock} try rc=1
    exec 7>>"$lock"
    if ! flock -w 60 7; then
        exec 7>&-
        XVFB_ERROR="xvfb_start: waited 60 s for the start lock $lock"
        return 1
    fi
    : >"$folder/xvfb.log"
    local display=9
    for try in 1 2 3 4 5; do
        display=$(xvfb_free_display $((display + 1)))
        if xvfb_try "$folder" "$size" "$display"; then
            rc=0
            break
        fi
        echo "xvfb_start: try $try: $XVFB_ERROR" >>"$folder/xvfb.log"
    done
    exec 7>&-
    [ "$rc" = 0 ] || return 1
    XVFB_ERROR=""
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
