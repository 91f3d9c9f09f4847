#pragma once
// Backend for windowed play: voices go to SDL_mixer channels on the sound device. The mixer runs in the
// clips' own form (16-bit mono at the synthesizer's rate), so a clip plays straight from its samples; one of
// another form is converted when it first plays. Either is kept as long as the backend lives; a clip made
// without its samples cannot play here. Only windowed play creates this backend; headless runs
// keep the null backend and never open a device.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

struct Mix_Chunk;

namespace Engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default sound device. On failure returns nullptr and puts the reason in `error`.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl"; }
    bool needsSamples() const override { return true; }
    VoiceId Play(const AudioClipPtr& clip, bool loop, float gain) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float gain) override;
    void Advance(double) override {}

    int deviceRate() const { return rate_; }

private:
    SdlAudioBackend() = default;
    struct Converted {
        AudioClipPtr clip;  // held so the cache key stays valid
        std::vector<uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    int ChannelOf(VoiceId voice) const;

    int rate_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::map<const AudioClip*, Converted> chunks_;
    std::vector<VoiceId> channelOwner_;  // voice last started on each mixer channel
    VoiceId next_ = 1;
};

}  // namespace Engine
