// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/quiet_stderr.h"
#include "base/report.h"

namespace {
// Each channel at 1/8: eight effects at their peaks in the same sample still sum below full
// scale inside the mixer, and the limiter afterwards keeps the output below `ceiling`.
constexpr int headroom = 8;
constexpr float ceiling = 0.891f;  // -1 dBFS
// The limiter lets go within about 50 ms (its gain recovers by 1/2400 of the way a sample).
constexpr float release = 1.0f / 2400.0f;

std::string full_path(const std::filesystem::path& p) {
    std::error_code ec;
    auto full = std::filesystem::absolute(p, ec);
    if (ec) full = p;
    return full.lexically_normal().string();
}

std::uint32_t little_endian(const std::string& b, std::size_t at, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Why the bytes are not a whole WAV file of the game's format, or empty: RIFF's length is the
// file's, every chunk lies within it, "fmt " tells 16-bit PCM, one channel, 48 kHz, and "data"
// holds whole samples, at least one.
std::string wav_problem(const std::string& b) {
    if (b.empty()) return "the file is empty";
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return "not a WAV file";
    const std::uint64_t riff_end = std::uint64_t{little_endian(b, 4, 4)} + 8;
    if (riff_end > b.size())
        return "cut short: " + std::to_string(b.size()) + " bytes of the " +
               std::to_string(riff_end) + " its header tells";
    if (riff_end < b.size())
        return std::to_string(b.size() - riff_end) + " bytes after the end of the sound";
    bool format_seen = false;
    std::size_t at = 12;
    // Each chunk is its name, its length and its data (padded to an even length); each step moves
    // on by at least 8 bytes.
    while (b.size() - at >= 8) {
        const std::string name = b.substr(at, 4);
        const std::uint32_t length = little_endian(b, at + 4, 4);
        if (length > b.size() - at - 8) return "cut short: a chunk runs past the end of the file";
        const std::size_t body = at + 8;
        if (name == "fmt ") {
            if (length < 16) return "not a WAV file: its format chunk is too short";
            const std::uint32_t tag = little_endian(b, body, 2),
                                channels = little_endian(b, body + 2, 2),
                                rate = little_endian(b, body + 4, 4),
                                bits = little_endian(b, body + 14, 2);
            if (tag != 1 || channels != 1 || rate != 48000 || bits != 16)
                return "not 16-bit mono 48 kHz";
            if (little_endian(b, body + 8, 4) != 96000 || little_endian(b, body + 12, 2) != 2)
                return "not a WAV file: its format chunk contradicts itself";
            format_seen = true;
        } else if (name == "data") {
            if (!format_seen) return "not a WAV file: its samples come before their format";
            if (length == 0) return "no samples";
            if (length % 2 != 0) return "cut short: half a sample at its end";
            return {};
        }
        at = body + length + length % 2;
        if (at > b.size()) return "cut short: a chunk runs past the end of the file";
    }
    return format_seen ? "no samples" : "not a WAV file: it has no format chunk";
}

// Why the bytes are not a WAV file of the game's format that SDL decodes, or empty.
std::string check_wav(const std::string& bytes) {
    if (std::string why = wav_problem(bytes); !why.empty()) return why;
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Within max_sound_bytes, so its length fits SDL's int.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                        &wav_format, &buffer, &length))
        return SDL_GetError();
    SDL_FreeWAV(buffer);
    return {};
}
}  // namespace

std::optional<SoundFiles> load_sound_files(const std::filesystem::path& folder, FileOps& disk,
                                           std::string& error) {
    SoundFiles files;
    for (std::size_t i = 0; i < sound_count; ++i) {
        const auto path = folder / (std::string(sound_names[i]) + ".wav");
        const auto bytes = disk.read_file(path, max_sound_bytes, error);
        if (!bytes) {
            error = full_path(path) + ": " + error;
            return std::nullopt;
        }
        if (const std::string why = check_wav(*bytes); !why.empty()) {
            error = full_path(path) + ": " + why;
            return std::nullopt;
        }
        files.wav[i].assign(bytes->begin(), bytes->end());
    }
    return files;
}

SoundPlayer::SoundPlayer(const SoundFiles& files) {
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        report(std::string("no sound (the game goes on silent): ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    // The format stays 32-bit float (SDL converts for the hardware); rate and channels are the
    // device's when it wants others.
    if (Mix_OpenAudioDevice(48000, AUDIO_F32SYS, 2, buffer_frames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        quiet.reset();
        report(std::string("no sound (the game goes on silent): ") + Mix_GetError());
        return;
    }
    quiet.reset();
    open_ = true;
    int freq = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &chans);
    out_channels_ = std::max(1, chans);
    // SDL_mixer 2.6 does not tell which device it opened: it is the one open output device
    // (the game opens no other), numbered from 2 as every device opened by name is.
    for (SDL_AudioDeviceID id = 2; id < 2 + 32 && !device_; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
    for (std::size_t i = 0; i < sound_count; ++i) {
        const auto& bytes = files.wav[i];
        chunks_[i].reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!chunks_[i]) {
            report(std::string("no sound (the game goes on silent): ") + Mix_GetError());
            close();
            return;
        }
    }
    Mix_AllocateChannels(channels);
    Mix_Volume(-1, MIX_MAX_VOLUME / headroom);
    Mix_SetPostMix(&SoundPlayer::post_mix, this);
    if (device_) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }
}

SoundPlayer::~SoundPlayer() {
    close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& c : chunks_) c.reset();
    Mix_CloseAudio();
    open_ = false;
}

void SoundPlayer::play(const std::vector<Sound>& cues, const Settings& settings) {
    if (!open_) return;
    if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        report("the sound device went away; the game goes on silent");
        close();
        return;
    }
    gain_.store(static_cast<float>(headroom) * static_cast<float>(settings.volume) / 100.0f,
                std::memory_order_relaxed);
    if (settings.muted || settings.volume == 0) {
        Mix_HaltChannel(-1);
    } else {
        std::array<bool, sound_count> started{};
        for (const Sound cue : cues) {
            const auto i = static_cast<std::size_t>(cue);
            if (started[i]) continue;
            started[i] = true;
            if (paused_) {
                SDL_PauseAudioDevice(device_, 0);
                paused_ = false;
            }
            if (Mix_PlayChannel(-1, chunks_[i].get(), 0) < 0) {
                const int oldest = Mix_GroupOldest(-1);
                if (oldest >= 0) Mix_PlayChannel(oldest, chunks_[i].get(), 0);
            }
        }
    }
    if (device_ && !paused_ && Mix_Playing(-1) == 0) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
    }
}

void SoundPlayer::post_mix(void* self, Uint8* stream, int len) {
    auto& p = *static_cast<SoundPlayer*>(self);
    const float gain = p.gain_.load(std::memory_order_relaxed);
    const int n = len / static_cast<int>(sizeof(float));
    const int ch = p.out_channels_;
    for (int f = 0; f + ch <= n; f += ch) {
        float s[8];
        float peak = 0.0f;
        for (int c = 0; c < ch && c < 8; ++c) {
            std::memcpy(&s[c], stream + (f + c) * sizeof(float), sizeof(float));
            s[c] *= gain;
            peak = std::max(peak, std::fabs(s[c]));
        }
        // Attack at once, so no sample ever passes the ceiling; recover slowly.
        if (peak * p.limit_ > ceiling) p.limit_ = ceiling / peak;
        for (int c = 0; c < ch && c < 8; ++c) {
            const float out = std::clamp(s[c] * p.limit_, -ceiling, ceiling);
            std::memcpy(stream + (f + c) * sizeof(float), &out, sizeof(float));
        }
        p.limit_ += (1.0f - p.limit_) * release;
    }
}
