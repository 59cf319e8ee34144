// SPDX-License-Identifier: GPL-3.0-or-later
// The sound effects in assets/sounds as the game reads them: each decodes, is short, starts at
// once, ends quietly, peaks below full scale; the strokes differ by material. A missing or
// broken file is named by its whole path. And the player with SDL's dummy device: it opens, plays
// every cue and a muted frame, and says nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "audio/sound_player.h"
#include "base/settings.h"
#include "stderr_of.h"
#include "support_files.h"

using namespace qt_test;

namespace {
std::vector<std::int16_t> decode(const std::vector<std::uint8_t>& bytes) {
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                        &wav_format, &buffer, &length)) {
        ADD_FAILURE() << SDL_GetError();
        return {};
    }
    EXPECT_EQ(wav_format.format, AUDIO_S16LSB);
    EXPECT_EQ(wav_format.channels, 1);
    EXPECT_EQ(wav_format.freq, 48000);
    std::vector<std::int16_t> samples(length / 2);
    std::memcpy(samples.data(), buffer, samples.size() * 2);
    SDL_FreeWAV(buffer);
    return samples;
}

int peak_of(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// The sound's mean frequency in Hz (the frequency of a sine whose sample-to-sample steps have
// the same energy against its own): the higher, the brighter.
double mean_frequency(const std::vector<std::int16_t>& s) {
    double energy = 0, steps = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        energy += double(s[i]) * s[i];
        if (i) steps += (double(s[i]) - s[i - 1]) * (double(s[i]) - s[i - 1]);
    }
    return 48000.0 / M_PI * std::asin(std::min(1.0, std::sqrt(steps / energy) / 2));
}

SoundFiles game_sounds() {
    std::string error;
    auto files = load_sound_files("assets/sounds", error);
    if (!files) throw std::runtime_error(error);
    return *files;
}
}  // namespace

TEST(SoundFiles, EachIsShortStartsAtOnceEndsQuietlyAndPeaksBelowFullScale) {
    const SoundFiles files = game_sounds();
    for (std::size_t i = 0; i < sound_count; ++i) {
        const std::string name(sound_names[i]);
        const auto s = decode(files.wav[i]);
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_LT(s.size(), 48000u) << name << " lasts a second or more";
        const int peak = peak_of(s);
        EXPECT_LE(peak, 23197) << name << " peaks above -3 dBFS";
        EXPECT_GE(peak, 3277) << name << " is quieter than -20 dBFS";
        // Sound within 5 ms: a sample at a tenth of the peak among the first 240.
        std::size_t first = 0;
        while (first < s.size() && std::abs(static_cast<int>(s[first])) * 10 < peak) ++first;
        EXPECT_LT(first, 240u) << name << " starts with " << first << " samples of near silence";
        // The end fades out: no click when it stops.
        EXPECT_LE(std::abs(static_cast<int>(s.back())), 16) << name;
    }
}

TEST(SoundFiles, StrokesOnEarthWoodAndStoneSoundApart) {
    const SoundFiles files = game_sounds();
    const auto rate = [&](Sound s) {
        return mean_frequency(decode(files.wav[static_cast<std::size_t>(s)]));
    };
    const double soft = rate(Sound::mine_tick_soft), wood = rate(Sound::mine_tick_wood),
                 hard = rate(Sound::mine_tick_hard);
    // Each at least half again as bright as the one below it.
    EXPECT_GT(wood, 1.5 * soft) << soft << " " << wood;
    EXPECT_GT(hard, 1.5 * wood) << wood << " " << hard;
}

TEST(SoundFiles, AMissingOrBrokenFileIsNamedByItsWholePath) {
    const SoundFiles files = game_sounds();
    struct Case {
        const char* what;
        std::string bytes;  // of pickup.wav; empty: the file is missing
        const char* reason;
    };
    const std::string good(files.wav[4].begin(), files.wav[4].end());
    std::string eight_bit = good;
    eight_bit[34] = 8;  // bits a sample
    const Case cases[] = {
        {"missing", "", "No such file or directory"},
        {"not a WAV file", "RIFF but not a sound", ""},
        {"cut short", good.substr(0, 30), ""},
        {"8-bit samples", eight_bit, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (std::size_t i = 0; i < sound_count; ++i)
            if (i != 4 || !c.bytes.empty())
                dir.write("sounds/" + std::string(sound_names[i]) + ".wav",
                          i == 4 ? c.bytes : std::string(files.wav[i].begin(), files.wav[i].end()));
        std::string error;
        const auto loaded = load_sound_files(dir.path() / "sounds", error);
        EXPECT_FALSE(loaded) << c.what;
        const std::string path = (dir.path() / "sounds" / "pickup.wav").string();
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// With the dummy device (the tests' SDL_AUDIODRIVER): the device opens without a word, every
// cue plays, and muting stops them.
TEST(SoundPlayer, PlaysEveryCueOnTheDummyDeviceWithoutAWord) {
    const SoundFiles files = game_sounds();
    ASSERT_EQ(SDL_Init(0), 0);
    const std::string said = stderr_of([&] {
        SoundPlayer player(files);
        EXPECT_TRUE(player.has_device());
        std::vector<Sound> all;
        for (std::size_t i = 0; i < sound_count; ++i) all.push_back(static_cast<Sound>(i));
        Settings settings;
        player.play(all, settings);
        EXPECT_EQ(Mix_Playing(-1), static_cast<int>(sound_count));
        // Thirty of a kind in one frame start once; forty frames of them fill the channels
        // and each new one takes the oldest.
        for (int f = 0; f < 40; ++f) player.play(std::vector<Sound>(30, Sound::pickup), settings);
        EXPECT_EQ(Mix_Playing(-1), SoundPlayer::channels);
        settings.muted = true;
        player.play(all, settings);
        EXPECT_EQ(Mix_Playing(-1), 0);
    });
    EXPECT_EQ(said, "");
    SDL_Quit();
}

// No device at all (a driver that does not exist): one line, and the game plays on silent.
TEST(SoundPlayer, NoDeviceIsOneLineAndSilence) {
    const SoundFiles files = game_sounds();
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    const std::string said = stderr_of([&] {
        SoundPlayer player(files);
        EXPECT_FALSE(player.has_device());
        player.play({Sound::pickup}, Settings{});
    });
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(line_count(said), 1) << said;
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
    SDL_Quit();
}
