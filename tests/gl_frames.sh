#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the GL frame tests (quarrytale_gl_tests) on a private Xvfb, whose GL is Mesa's on the
# CPU: a real GL context for SDL's GL renderer on hidden windows. No X server, or no GL
# renderer on it: the test is skipped (77), never passed.
#
#   tests/gl_frames.sh PROGRAM SOURCE_FOLDER
set -uo pipefail
program=$1
source "$2/tests/xvfb.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quarrytale-gl.XXXXXX")
trap 'xvfb_stop; rm -rf "$tmp"' EXIT
if ! xvfb_start "$tmp" 3840x2160; then
    echo "SKIP: no X server for a GL context: $XVFB_ERROR"
    exit 77
fi
(cd "$2" && SDL_AUDIODRIVER=dummy "$program") 2>&1 | tee "$tmp/out"
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || exit "$rc"
if grep -q '^\[  SKIPPED \]' "$tmp/out"; then
    echo "SKIP: the GL frame tests could not run here (above)"
    exit 77
fi
