# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that configure a preset (CMakePresets.json): every preset builds with
# Ninja, and CMake refuses to configure a folder made before with another generator (make's
# "Unix Makefiles", as the presets used to). Such a folder's cache is removed, with a line
# saying so; the next configure starts it afresh with Ninja (the built files are made again).
#   source scripts/preset_folder.sh; preset_folder_ready FOLDER...
preset_folder_ready() {
    local folder generator
    for folder in "$@"; do
        [ -f "$folder/CMakeCache.txt" ] || continue
        generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$folder/CMakeCache.txt")
        [ "$generator" = Ninja ] && continue
        echo "$folder was configured with '${generator:-another generator}'; its CMake cache is removed to configure it with Ninja"
        rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
    done
}
