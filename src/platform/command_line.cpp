// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_line.h"

#include <iostream>
#include <string_view>

Command parse_command_line(std::span<const char* const> args) {
    if (args.empty()) return Command::play;
    if (args.size() == 1) {
        const std::string_view arg = args[0] ? args[0] : "";
        if (arg == "--help") return Command::help;
        if (arg == "--version") return Command::version;
    }
    return Command::usage_error;
}

std::string usage_error_line(std::span<const char* const> args) {
    // The argument as given, each control character a '?', so that nothing reaches the terminal
    // as it was.
    const auto quoted = [](std::string_view arg) {
        std::string out = "'";
        for (const char c : arg) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        return out + "'";
    };
    for (const char* a : args) {
        const std::string_view arg = a ? a : "";
        if (arg == "--help" || arg == "--version") continue;
        if (arg.starts_with('-')) return "quarrytale: unknown option " + quoted(arg) + "\n";
        return "quarrytale: unexpected argument " + quoted(arg) + " (the game takes none)\n";
    }
    return "quarrytale: --help and --version are each taken alone\n";
}

std::string usage_text() {
    return "Usage: quarrytale [--help | --version]\n"
           "A small sandbox game of blocks to mine, place and craft.\n"
           "With no argument it opens its window; closing the window saves the world.\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
           "The keys and the place of the worlds are told in quarrytale(6).\n";
}

std::string version_text() {
    return std::string("quarrytale ") + QUARRYTALE_VERSION + "\n";
}

std::optional<int> answer_command_line(int argc, const char* const argv[]) {
    const auto args = argc > 1 ? std::span(argv + 1, static_cast<std::size_t>(argc - 1))
                               : std::span<const char* const>();
    switch (parse_command_line(args)) {
        case Command::play:
            return std::nullopt;
        case Command::help:
            std::cout << usage_text() << std::flush;
            return 0;
        case Command::version:
            std::cout << version_text() << std::flush;
            return 0;
        case Command::usage_error:
            break;
    }
    std::cerr << usage_error_line(args) << usage_text() << std::flush;
    return 2;
}
