// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/report.h"

namespace {
// Each channel at 1/8: eight effects at their peaks in the same sample still sum below full
// scale inside the mixer, and the limiter afterwards keeps the output below `ceiling`.
constexpr int headroom = 8;
constexpr float ceiling = 0.891f;  // -1 dBFS
// The limiter lets go within about 50 ms (its gain recovers by 1/2400 of the way a sample).
constexpr float release = 1.0f / 2400.0f;

// While it lives, what the audio libraries write to stderr themselves (ALSA's library writes a
// dozen lines when the machine has no sound card) goes nowhere: the game says it in one line.
class QuietStderr {
  public:
    QuietStderr() {
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd < 0) return;
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0) dup2(null_fd, STDERR_FILENO);
        ::close(null_fd);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

std::string full_path(const std::filesystem::path& p) {
    std::error_code ec;
    auto full = std::filesystem::absolute(p, ec);
    if (ec) full = p;
    return full.lexically_normal().string();
}

// Why the bytes are not a WAV file of the game's format, or empty.
std::string check_wav(const std::vector<std::uint8_t>& bytes) {
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                        &wav_format, &buffer, &length))
        return SDL_GetError();
    SDL_FreeWAV(buffer);
    if (wav_format.format != AUDIO_S16LSB || wav_format.channels != 1 || wav_format.freq != 48000)
        return "not 16-bit mono 48 kHz";
    if (length == 0) return "no samples";
    return {};
}
}  // namespace

std::optional<SoundFiles> load_sound_files(const std::filesystem::path& folder,
                                           std::string& error) {
    SoundFiles files;
    for (std::size_t i = 0; i < sound_count; ++i) {
        const auto path = folder / (std::string(sound_names[i]) + ".wav");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = full_path(path) + ": " + std::strerror(errno);
            return std::nullopt;
        }
        files.wav[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            error = full_path(path) + ": cannot be read";
            return std::nullopt;
        }
        if (const std::string why = check_wav(files.wav[i]); !why.empty()) {
            error = full_path(path) + ": " + why;
            return std::nullopt;
        }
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
