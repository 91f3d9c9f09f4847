#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/log.h"

namespace Engine {

namespace {
constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 256;
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    Mix_QuerySpec(&b->rate_, &b->format_, &b->channels_);
    Mix_AllocateChannels(FIRST_CHANNELS);
    b->channelOwner_.assign(FIRST_CHANNELS, NO_VOICE);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);  // the chunk does not own its samples
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    if (clip->sampleCount() == 0) return nullptr;
    // A clip still being made plays as silence until its samples arrive; it is converted at its first play after.
    if (clip->awaitsSamples()) return nullptr;
    if (!clip->hasSamples()) {
        Log::Warning("SDL audio: clip \"" + clip->name() +
                     "\" was made without its samples and stays silent");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate(), format_, static_cast<Uint8>(channels_),
                          rate_) < 0) {
        return nullptr;
    }
    const size_t srcBytes = clip->sampleCount() * sizeof(int16_t);
    Converted c;
    c.clip = clip;
    c.pcm.resize(std::max<size_t>(srcBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), srcBytes));
    std::memcpy(c.pcm.data(), clip->samples().data(), srcBytes);
    if (cvt.needed) {
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(srcBytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        c.pcm.resize(static_cast<size_t>(cvt.len_cvt));
        c.pcm.shrink_to_fit();
    } else {
        c.pcm.resize(srcBytes);
    }
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

VoiceId SdlAudioBackend::Play(const AudioClipPtr& clip, bool loop, float gain) {
    if (!clip) return NO_VOICE;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return NO_VOICE;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelOwner_.size()) < MAX_CHANNELS) {
        const int grown = std::min(MAX_CHANNELS, static_cast<int>(channelOwner_.size()) * 2);
        Mix_AllocateChannels(grown);
        channelOwner_.resize(static_cast<size_t>(grown), NO_VOICE);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return NO_VOICE;
    const VoiceId id = next_++;
    channelOwner_[static_cast<size_t>(channel)] = id;
    SetGain(id, gain);
    return id;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    if (voice == NO_VOICE) return -1;
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), voice);
    return it == channelOwner_.end() ? -1 : static_cast<int>(it - channelOwner_.begin());
}

void SdlAudioBackend::Stop(VoiceId voice) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        channelOwner_[static_cast<size_t>(ch)] = NO_VOICE;
    }
}

void SdlAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), NO_VOICE);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        const int v = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        Mix_Volume(ch, v);
    }
}

}  // namespace Engine
