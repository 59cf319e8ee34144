// SPDX-License-Identifier: GPL-3.0-or-later
// make_sound: synthesises every one of Quarrytale's sound effects and writes them as WAV files.
//
//   make_sound OUTPUT_DIR
//
// Each effect is a sum of a few voices (tones swept in pitch, filtered noise), each shaped by
// an envelope, all in integer arithmetic from fixed seeds: no floating point at all, so every
// machine and compiler writes byte-identical files. The files are 16-bit PCM, mono, 48 kHz,
// the format SDL reads without any codec library. Every effect starts at once (a 1 ms rise),
// ends with a 5 ms fade to silence, lasts well under a second, and is scaled to its own peak,
// all at or below -4 dBFS.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/sound_cues.h"

namespace {

constexpr std::int64_t rate = 48000;
constexpr std::int64_t one = 1 << 15;  // the unit of amplitudes and envelopes (Q15)

constexpr std::int64_t ms(std::int64_t m) {
    return m * rate / 1000;
}

// The peak of an effect, in 16-bit steps, for a level in whole dBFS (32767 * 10^(dB/20)).
constexpr std::int64_t dbfs(int db) {
    switch (db) {
        case -4:
            return 20675;
        case -6:
            return 16423;
        case -8:
            return 13045;
        case -9:
            return 11627;
        case -10:
            return 10362;
        default:
            return 0;
    }
}

// A sine of a 32-bit phase (a full turn is 2^32), in Q15: a parabola refined once, within
// about 0.1% of the true sine.
std::int64_t sine(std::uint32_t phase) {
    const std::int64_t t = static_cast<std::int32_t>(phase) >> 16;  // [-32768, 32767] = [-pi, pi)
    const std::int64_t abs_t = t < 0 ? -t : t;
    std::int64_t y = (4 * t * (one - abs_t)) >> 15;
    const std::int64_t abs_y = y < 0 ? -y : y;
    return y + (225 * (((y * abs_y) >> 15) - y)) / 1000;
}

// A fixed-seed source of noise in Q15.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::int64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<std::int64_t>(state_ >> 16) - one;
    }

  private:
    std::uint32_t state_;
};

// An envelope that rises for `attack` samples and falls as (1 - t/len)^power to nothing at
// `len`, in Q15.
std::int64_t envelope(std::int64_t t, std::int64_t len, std::int64_t attack, int power) {
    if (t < 0 || t >= len) return 0;
    std::int64_t fall = ((len - t) << 15) / len;
    std::int64_t e = one;
    for (int i = 0; i < power; ++i) e = (e * fall) >> 15;
    if (t < attack) e = e * (t + 1) / attack;
    return e;
}

struct Tone {
    int from_hz, to_hz;  // swept linearly over the voice's length
    int amp_percent;
    int start_ms, len_ms;
    int power;
};

struct Hiss {
    std::uint32_t seed;
    int low_pass;   // one-pole low-pass coefficient per 65536 (65536: none)
    int high_pass;  // taken away: the same filter's output with this coefficient (0: none)
    int amp_percent;
    int start_ms, len_ms;
    int power;
    int grain_ms;  // when not 0, the level changes at random every grain (a crumble)
};

struct Effect {
    Sound sound;
    int len_ms;
    int peak_db;
    std::vector<Tone> tones;
    std::vector<Hiss> hisses;
};

constexpr std::int64_t attack_samples = ms(1);

void add_tone(std::vector<std::int64_t>& out, const Tone& v) {
    const std::int64_t start = ms(v.start_ms), len = ms(v.len_ms);
    std::uint32_t phase = 0;
    for (std::int64_t t = 0; t < len && start + t < static_cast<std::int64_t>(out.size()); ++t) {
        // Frequency in millihertz at this sample, then the phase step for it.
        const std::int64_t mhz = (v.from_hz * (len - t) + v.to_hz * t) * 1000 / len;
        const std::uint64_t step = (static_cast<std::uint64_t>(mhz) << 32) / (rate * 1000);
        const std::int64_t e = envelope(t, len, attack_samples, v.power);
        out[start + t] += sine(phase) * e / one * v.amp_percent / 100;
        phase += static_cast<std::uint32_t>(step);
    }
}

void add_hiss(std::vector<std::int64_t>& out, const Hiss& v) {
    const std::int64_t start = ms(v.start_ms), len = ms(v.len_ms);
    Noise noise(v.seed), grains(v.seed * 2654435761u);
    std::int64_t low = 0, high = 0, grain = one;
    const std::int64_t grain_len = ms(v.grain_ms);
    for (std::int64_t t = 0; t < len && start + t < static_cast<std::int64_t>(out.size()); ++t) {
        const std::int64_t x = noise.next();
        low += ((x - low) * v.low_pass) >> 16;
        std::int64_t y = low;
        if (v.high_pass) {
            high += ((low - high) * v.high_pass) >> 16;
            y = low - high;
        }
        if (grain_len && t % grain_len == 0) grain = one * 3 / 10 + (grains.next() + one) * 7 / 20;
        const std::int64_t e = envelope(t, len, attack_samples, v.power);
        out[start + t] += y * e / one * grain / one * v.amp_percent / 100;
    }
}

// The effects. Strokes differ by what is struck: soft earth is a dull, low thud of filtered
// noise; stone rings high and short; wood knocks hollow on two body tones; a gem chimes higher
// still, on a bell's partials.
std::vector<Effect> effects() {
    return {
        {Sound::mine_tick_soft,
         80,
         -9,
         {{150, 100, 80, 0, 60, 2}},
         {{11, 2500, 0, 70, 0, 80, 3, 0}}},
        {Sound::mine_tick_hard,
         110,
         -8,
         {{2350, 2330, 50, 0, 110, 3}, {3710, 3690, 30, 0, 70, 3}},
         {{23, 65536, 20000, 70, 0, 25, 4, 0}}},
        {Sound::mine_tick_wood,
         150,
         -8,
         {{540, 520, 70, 0, 150, 3}, {1260, 1240, 35, 0, 90, 4}},
         {{37, 20000, 0, 40, 0, 20, 4, 0}}},
        {Sound::tile_break,
         420,
         -4,
         {{95, 55, 60, 0, 220, 2}},
         {{41, 14000, 0, 100, 0, 420, 2, 14}, {43, 40000, 9000, 40, 0, 160, 3, 9}}},
        {Sound::pickup,
         180,
         -8,
         {{880, 880, 60, 0, 80, 1}, {1320, 1320, 60, 60, 120, 2}, {2640, 2640, 12, 60, 80, 3}},
         {}},
        {Sound::place, 120, -6, {{135, 100, 80, 0, 110, 3}}, {{53, 7000, 0, 50, 0, 45, 3, 0}}},
        {Sound::jump, 170, -10, {{260, 520, 70, 0, 170, 1}, {520, 1040, 20, 0, 140, 2}}, {}},
        {Sound::land, 170, -6, {{78, 52, 90, 0, 170, 2}}, {{61, 3300, 0, 70, 0, 90, 3, 0}}},
        {Sound::craft,
         440,
         -6,
         {{1047, 1047, 50, 0, 200, 2},
          {2094, 2094, 12, 0, 120, 3},
          {1319, 1319, 50, 90, 200, 2},
          {2638, 2638, 12, 90, 120, 3},
          {1568, 1568, 50, 180, 260, 2},
          {3136, 3136, 12, 180, 140, 3}},
         {}},
        {Sound::menu_choice, 90, -9, {{1200, 1180, 60, 0, 90, 3}, {1800, 1770, 20, 0, 50, 3}}, {}},
        {Sound::mine_tick_gem,
         160,
         -9,
         {{3140, 3120, 45, 0, 160, 2}, {4710, 4690, 25, 0, 110, 3}, {6280, 6260, 10, 0, 60, 3}},
         {{67, 65536, 26000, 40, 0, 18, 4, 0}}},
    };
}

std::vector<std::int16_t> render(const Effect& fx) {
    std::vector<std::int64_t> mix(static_cast<std::size_t>(ms(fx.len_ms)), 0);
    for (const Tone& v : fx.tones) add_tone(mix, v);
    for (const Hiss& v : fx.hisses) add_hiss(mix, v);
    // The last 5 ms fade to silence, so nothing ends in a click.
    const std::int64_t fade = ms(5), n = static_cast<std::int64_t>(mix.size());
    for (std::int64_t t = std::max<std::int64_t>(0, n - fade); t < n; ++t)
        mix[t] = mix[t] * (n - 1 - t) / fade;
    std::int64_t peak = 1;
    for (std::int64_t s : mix) peak = std::max(peak, s < 0 ? -s : s);
    const std::int64_t target = dbfs(fx.peak_db);
    std::vector<std::int16_t> out;
    out.reserve(mix.size());
    for (std::int64_t s : mix) out.push_back(static_cast<std::int16_t>(s * target / peak));
    return out;
}

void put16(std::string& b, std::uint32_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A canonical 44-byte RIFF/WAVE header and the samples, little-endian.
std::string wav(const std::vector<std::int16_t>& samples) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    put32(b, 36 + data_bytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate * 2));
    put16(b, 2);   // bytes a frame
    put16(b, 16);  // bits a sample
    b += "data";
    put32(b, data_bytes);
    for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sound OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "make_sound: cannot make " << dir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    const auto all = effects();
    if (all.size() != sound_count) {
        std::cerr << "make_sound: " << all.size() << " effects for " << sound_count << " sounds\n";
        return 1;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (static_cast<std::size_t>(all[i].sound) != i) {
            std::cerr << "make_sound: the effects are not in the sounds' order\n";
            return 1;
        }
        const auto path = dir / (std::string(sound_name(all[i].sound)) + ".wav");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = wav(render(all[i]));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::cerr << "make_sound: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    return 0;
}
