// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/sound_cues.h"

// Every effect's file as read from disk, each checked to be a WAV file of 16-bit samples, one
// channel, 48 kHz, that SDL decodes.
struct SoundFiles {
    std::array<std::vector<std::uint8_t>, sound_count> wav;
};

// Reads `folder`/NAME.wav for every cue. None when one is missing or broken: `error` then names
// its whole path and why.
std::optional<SoundFiles> load_sound_files(const std::filesystem::path& folder, std::string& error);

// Plays the game's cues through SDL2_mixer on SDL's audio thread.
//
// 32 channels: a cue takes a free one, or else the one that has played longest, so effects
// overlap and none is cut off by the next of its kind. Each kind is played at most once a frame
// (more of them would start on the same sample: only louder). The device mixes in 32-bit float
// with each channel at 1/8 of full scale, and a limiter after the mix brings it back up to the
// player's volume, never past -1 dBFS: many effects at once are turned down together instead of
// clipping. The buffer is 512 frames (10.7 ms at 48 kHz). When nothing plays, the device is
// paused, so it mixes nothing.
//
// No device is no failure: when none opens, or the one in use goes away, one line on stderr and
// the game goes on silent.
class SoundPlayer {
  public:
    explicit SoundPlayer(const SoundFiles& files);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts the frame's cues now, at the settings' volume; when muted none, and whatever plays
    // stops.
    void play(const std::vector<Sound>& cues, const Settings& settings);
    bool has_device() const { return open_; }

    static constexpr int channels = 32;
    static constexpr int buffer_frames = 512;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    static void post_mix(void* self, Uint8* stream, int len);
    void close();

    bool subsystem_ = false;
    bool open_ = false;
    bool paused_ = false;
    SDL_AudioDeviceID device_ = 0;
    int out_channels_ = 2;
    std::array<std::unique_ptr<Mix_Chunk, ChunkFree>, sound_count> chunks_;
    std::atomic<float> gain_{0.0f};  // the player's volume over the channels' 1/8
    float limit_ = 1.0f;             // the limiter's gain; only the audio thread touches it
};
