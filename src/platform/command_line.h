// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

// What the command line asks for. The game itself takes no argument; --help and --version,
// each alone, are the only ones it knows, and anything else is a mistake of the caller's.
enum class Command { play, help, version, usage_error };

// `args` are the arguments after the program's name.
Command parse_command_line(std::span<const char* const> args);

// The line that names what is wrong with `args`, which parse_command_line takes for a mistake:
// "quarrytale: unknown option '--fullscren'\n" for the first argument it does not know that
// begins with '-', "quarrytale: unexpected argument 'NAME' (the game takes none)\n" for one
// that does not, else that --help and --version are each taken alone.
std::string usage_error_line(std::span<const char* const> args);

// The short usage --help prints on stdout (and a wrong argument on stderr), lines ended by '\n'.
std::string usage_text();

// "quarrytale VERSION\n", the project's version.
std::string version_text();

// Carries out what `argv` asks for besides playing: --help prints the usage and --version the
// version on stdout (status 0); any other argument prints usage_error_line and the usage on
// stderr (status 2).
// None when the game is to be played.
std::optional<int> answer_command_line(int argc, const char* const argv[]);
