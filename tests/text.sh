# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Showing what a program wrote, in a test's message, whatever bytes it holds.
#
#   text_shown FILE [MAX]    the first MAX bytes (300 unless given) of FILE on one line, as a
#                            Python bytes literal: control characters and bytes that are not
#                            ASCII escaped, so that nothing reaches the terminal as it was
#   text_is_one_line FILE    true when FILE holds exactly one line, ended by a newline
#   text_ends_line FILE      true when FILE is empty or its last byte is a newline

text_shown() {
    python3 -c 'import sys; print(repr(open(sys.argv[1], "rb").read()[:int(sys.argv[2])]))' "$1" "${2:-300}"
}

text_is_one_line() {
    [ "$(wc -l <"$1")" = 1 ] && text_ends_line "$1"
}

text_ends_line() {
    [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]
}
