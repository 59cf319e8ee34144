// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and sounds as a hostile player could leave them in the game's folder: a folder, a
// named pipe or a device in place of a file, a link loop, an empty, cut or overlong file, a
// sparse file of gigabytes, a header claiming huge dimensions or lengths, another format. Each is
// refused before any library decodes it, named by its whole path with the reason, without a
// word of the libraries' own on stderr; the game's start then tells that one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_player.h"
#include "core/image_loader.h"
#include "files/posix_files.h"
#include "sdl_support.h"
#include "stderr_of.h"
#include "support_files.h"

using namespace qt_test;

namespace {
namespace fs = std::filesystem;

// What stands at the file's path: made by `make` from the real file's bytes.
struct Case {
    const char* what;
    std::function<void(const fs::path& file, const std::string& real)> make;
    const char* reason;  // a part of what the error says after the path
};

void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

// The file's bytes given by `edit` of the real ones.
auto bytes_of(std::function<std::string(std::string)> edit) {
    return [edit](const fs::path& file, const std::string& real) { write_bytes(file, edit(real)); };
}

// The kinds of file that are no regular file of bytes, the same for every kind of asset.
std::vector<Case> not_a_file_cases() {
    return {
        {"a folder",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "a folder, not a file"},
        {"a named pipe, no writer",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             ASSERT_EQ(mkfifo(f.c_str(), 0644), 0);
         },
         "not a regular file"},
        {"a link to /dev/zero",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_symlink("/dev/zero", f);
         },
         "not a regular file"},
        {"a link loop",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_symlink(f.filename().string() + ".other", f);
             fs::create_symlink(f.filename(), f.string() + ".other");
         },
         "Too many levels of symbolic links"},
        {"a link to nothing",
         [](const fs::path& f, const std::string&) {
             fs::remove(f);
             fs::create_symlink("gone", f);
         },
         "No such file or directory"},
        {"missing", [](const fs::path& f, const std::string&) { fs::remove(f); },
         "No such file or directory"},
        {"empty", bytes_of([](std::string) { return std::string(); }), "the file is empty"},
    };
}

std::uint32_t crc32_of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string big_endian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string png_chunk(const std::string& type, const std::string& data) {
    return big_endian(static_cast<std::uint32_t>(data.size())) + type + data +
           big_endian(crc32_of(type + data));
}

const std::string png_signature = "\x89PNG\r\n\x1a\n";

// A PNG of only its header (8-bit RGBA) and its end: what the header check sees of a picture.
std::string png_header_only(std::uint32_t w, std::uint32_t h) {
    return png_signature +
           png_chunk("IHDR", big_endian(w) + big_endian(h) + std::string("\x08\x06\0\0\0", 5)) +
           png_chunk("IEND", "");
}

// `real` with the first chunk of `type` given `data` in place of its own (the checksum made
// right), so that only what the chunk says is wrong.
std::string with_chunk(const std::string& real, const std::string& type, const std::string& data) {
    std::size_t at = 8;
    while (at + 12 <= real.size()) {
        const std::size_t length = static_cast<unsigned char>(real[at]) << 24 |
                                   static_cast<unsigned char>(real[at + 1]) << 16 |
                                   static_cast<unsigned char>(real[at + 2]) << 8 |
                                   static_cast<unsigned char>(real[at + 3]);
        if (real.compare(at + 4, 4, type) == 0)
            return real.substr(0, at) + png_chunk(type, data) + real.substr(at + 12 + length);
        at += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return real;
}

std::string little_endian(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// `real` with the `bytes`-long field at `at` set to `v`.
std::string with_field(std::string real, std::size_t at, std::uint32_t v, int bytes) {
    real.replace(at, static_cast<std::size_t>(bytes), little_endian(v, bytes));
    return real;
}

// A WAV file of the given chunks after "RIFF" and "WAVE", its RIFF length right.
std::string wav_of(const std::string& chunks) {
    return "RIFF" + little_endian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" +
           chunks;
}

std::string wav_chunk(const std::string& name, const std::string& data) {
    return name + little_endian(static_cast<std::uint32_t>(data.size()), 4) + data;
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole path as the loaders name it.
std::string whole(const fs::path& file) {
    return fs::absolute(file).lexically_normal().string();
}
}  // namespace

TEST(HostileAssets, APictureThatIsNoWholePngOfABoundedSizeIsRefusedAndNamed) {
    std::vector<Case> cases = not_a_file_cases();
    const std::vector<Case> pictures = {
        {"cut short", bytes_of([](std::string s) { return s.substr(0, 100); }), "cut short"},
        {"cut before its end chunk",
         bytes_of([](std::string s) { return s.substr(0, s.size() - 12); }), "cut short"},
        {"bytes after its end", bytes_of([](std::string s) { return s + "junk"; }),
         "4 bytes after the end of the picture"},
        {"a sparse file of 5 GiB",
         [](const fs::path& f, const std::string&) { fs::resize_file(f, std::uintmax_t{5} << 30); },
         "larger than 8388608 bytes"},
        {"a header claiming 65535 x 65535", bytes_of([](std::string s) {
             return with_chunk(
                 s, "IHDR",
                 big_endian(65535) + big_endian(65535) + std::string("\x08\x06\0\0\0", 5));
         }),
         "a picture of 65535 x 65535 pixels, more than 4096 on a side"},
        {"a header claiming 20000 x 20000",
         bytes_of([](std::string) { return png_header_only(20000, 20000); }),
         "more than 4096 on a side"},
        {"a header claiming 4096 x 4096",
         bytes_of([](std::string) { return png_header_only(4096, 4096); }),
         "more than 4194304 in all"},
        {"a header claiming no pixels",
         bytes_of([](std::string) { return png_header_only(0, 16); }),
         "a picture of 0 x 16 pixels"},
        {"no header first",
         bytes_of([](std::string) { return png_signature + png_chunk("IEND", ""); }),
         "does not begin with its header"},
        {"a chunk claiming 2 GiB", bytes_of([](std::string s) {
             return s.substr(0, 33) + big_endian(0x7FFFFFFF) + s.substr(37);
         }),
         "chunk runs past the end of the file"},
        {"a sound",
         [](const fs::path& f, const std::string&) {
             write_bytes(f, read_all("assets/sounds/jump.wav"));
         },
         "not a PNG picture"},
        {"text", bytes_of([](std::string) { return std::string("not a picture"); }),
         "not a PNG picture"},
        // Whole chunks with right checksums, but pixel data that does not inflate: the decoder's
        // to refuse, and libpng's own line is not shown.
        {"broken pixel data",
         bytes_of([](std::string s) { return with_chunk(s, "IDAT", "\x78\x9c garbage"); }), ""},
    };
    cases.insert(cases.end(), pictures.begin(), pictures.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        fs::copy("assets/images", d.path() / "images", fs::copy_options::recursive);
        const fs::path file = d.path() / "images" / "tiles" / "stone.png";
        c.make(file, read_all(file));
        PosixFiles files;
        std::string error;
        std::optional<GameImages> images;
        const std::string said = stderr_of([&] {
            images = load_game_images(d.path() / "images",
                                      checked_picture_reader(files, decode_png), error);
        });
        EXPECT_FALSE(images);
        EXPECT_EQ(error.rfind(whole(file) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_GT(error.size(), whole(file).size() + 2) << "no reason given";
        EXPECT_EQ(said, "");
    }
}

// The bounds themselves, on the header alone: at them a picture passes, one pixel past is refused.
TEST(HostileAssets, APicturesSidesAndAreaAreBoundedAtTheirLimits) {
    struct Bound {
        std::uint32_t w, h;
        bool taken;
    };
    const Bound bounds[] = {
        {1, 1, true},           {64, 64, true},
        {4096, 1024, true},     {1024, 4096, true},
        {4097, 1, false},       {1, 4097, false},
        {4096, 1025, false},    {2049, 2048, false},
        {0xFFFFFFFF, 1, false}, {0x80000000, 0x80000000, false},
    };
    for (const Bound& b : bounds)
        EXPECT_EQ(png_problem(png_header_only(b.w, b.h)).empty(), b.taken)
            << b.w << " x " << b.h << ": " << png_problem(png_header_only(b.w, b.h));
}

TEST(HostileAssets, ASoundThatIsNoWholeWavOfTheGamesFormatIsRefusedAndNamed) {
    std::vector<Case> cases = not_a_file_cases();
    // The game's files are a 44-byte header, "fmt " at 12 and "data" at 36.
    const std::string fmt16 = little_endian(1, 2) + little_endian(1, 2) + little_endian(48000, 4) +
                              little_endian(96000, 4) + little_endian(2, 2) + little_endian(16, 2);
    const std::vector<Case> sounds = {
        {"cut short", bytes_of([](std::string s) { return s.substr(0, 5000); }),
         "cut short: 5000 bytes of the 17324 its header tells"},
        {"cut in its header", bytes_of([](std::string s) { return s.substr(0, 30); }), "cut short"},
        {"bytes after its end", bytes_of([](std::string s) { return s + "junk"; }),
         "4 bytes after the end of the sound"},
        {"a sparse file of 5 GiB",
         [](const fs::path& f, const std::string&) { fs::resize_file(f, std::uintmax_t{5} << 30); },
         "larger than 4194304 bytes"},
        {"RIFF claiming 4 GiB",
         bytes_of([](std::string s) { return with_field(s, 4, 0xFFFFFFF0u, 4); }),
         "cut short: 17324 bytes of the 4294967288 its header tells"},
        {"data claiming 2 GiB",
         bytes_of([](std::string s) { return with_field(s, 40, 0x7FFFFFFFu, 4); }),
         "a chunk runs past the end of the file"},
        {"data claiming 4 GiB",
         bytes_of([](std::string s) { return with_field(s, 40, 0xFFFFFFFFu, 4); }),
         "a chunk runs past the end of the file"},
        {"8-bit samples", bytes_of([](std::string s) { return with_field(s, 34, 8, 2); }),
         "not 16-bit mono 48 kHz"},
        {"two channels", bytes_of([](std::string s) { return with_field(s, 22, 2, 2); }),
         "not 16-bit mono 48 kHz"},
        {"44.1 kHz", bytes_of([](std::string s) { return with_field(s, 24, 44100, 4); }),
         "not 16-bit mono 48 kHz"},
        {"float samples", bytes_of([](std::string s) { return with_field(s, 20, 3, 2); }),
         "not 16-bit mono 48 kHz"},
        {"a byte rate of another format",
         bytes_of([](std::string s) { return with_field(s, 28, 48000, 4); }), "contradicts itself"},
        {"no samples", bytes_of([&](std::string) {
             return wav_of(wav_chunk("fmt ", fmt16) + wav_chunk("data", ""));
         }),
         "no samples"},
        {"no data chunk", bytes_of([&](std::string) { return wav_of(wav_chunk("fmt ", fmt16)); }),
         "no samples"},
        {"half a sample", bytes_of([&](std::string) {
             return wav_of(wav_chunk("fmt ", fmt16) + wav_chunk("data", std::string(3, '\0')) +
                           '\0');
         }),
         "half a sample"},
        {"samples before their format", bytes_of([&](std::string) {
             return wav_of(wav_chunk("data", std::string(4, '\0')) + wav_chunk("fmt ", fmt16));
         }),
         "its samples come before their format"},
        {"no format chunk", bytes_of([](std::string) { return wav_of(wav_chunk("LIST", "abcd")); }),
         "it has no format chunk"},
        {"a picture",
         [](const fs::path& f, const std::string&) {
             write_bytes(f, read_all("assets/images/icon.png"));
         },
         "not a WAV file"},
    };
    cases.insert(cases.end(), sounds.begin(), sounds.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        fs::copy("assets/sounds", d.path() / "sounds");
        const fs::path file = d.path() / "sounds" / "pickup.wav";
        c.make(file, read_all(file));
        PosixFiles disk;
        std::string error;
        std::optional<SoundFiles> sounds_read;
        const std::string said =
            stderr_of([&] { sounds_read = load_sound_files(d.path() / "sounds", disk, error); });
        EXPECT_FALSE(sounds_read);
        EXPECT_EQ(error.rfind(whole(file) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(said, "");
    }
}

// A sound with chunks the game does not use around its own (a list of tags, say) is whole, and
// is read.
TEST(HostileAssets, ASoundWithChunksOfOtherKindsAroundItsOwnIsRead) {
    TempDir d;
    fs::copy("assets/sounds", d.path() / "sounds");
    const fs::path file = d.path() / "sounds" / "pickup.wav";
    const std::string real = read_all(file);
    // An odd-length chunk, padded, before the format; another after the samples.
    write_bytes(
        file, wav_of(wav_chunk("LIST", "abc") + '\0' + real.substr(12) + wav_chunk("junk", "zz")));
    PosixFiles disk;
    std::string error;
    EXPECT_TRUE(load_sound_files(d.path() / "sounds", disk, error)) << error;
}
