#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/audio/synth.h"
#include "platform/engine/log.h"
#include "platform/engine/shared_library.h"

namespace Engine {

namespace {
constexpr int FIRST_CHANNELS = 16;
constexpr int MAX_CHANNELS = 256;

// The sound mixer, opened when sound is first opened rather than linked: a run without sound never loads it
// and the score of decoders it depends on.
struct Mixer {
    // decltype takes the type of each declaration without using the function, so these fields put
    // no demand on the linker.
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_Volume) Volume;
};

// Opened once; nullptr, with the reason in `*why`, when it cannot be.
const Mixer* MixerLibrary(std::string* why = nullptr) {
    // Static, so the library stays loaded while the pointers in api are in use.
    static SharedLibrary library({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
    static Mixer api{};
    // Runs once; a failure is remembered too, so later calls report it again without another
    // attempt.
    static const bool ok = [] {
        bool all = library.loaded();
        // After the first missing function, && skips the remaining lookups and the result stays
        // false.
        auto bind = [&](auto*& fn, const char* name) { all = all && library.Bind(fn, name); };
        bind(api.OpenAudio, "Mix_OpenAudio");
        bind(api.CloseAudio, "Mix_CloseAudio");
        bind(api.QuerySpec, "Mix_QuerySpec");
        bind(api.AllocateChannels, "Mix_AllocateChannels");
        bind(api.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        bind(api.FreeChunk, "Mix_FreeChunk");
        bind(api.PlayChannel, "Mix_PlayChannel");
        bind(api.HaltChannel, "Mix_HaltChannel");
        bind(api.Playing, "Mix_Playing");
        bind(api.Volume, "Mix_Volume");
        return all;
    }();
    if (!ok && why) *why = "cannot load the sound mixer: " + library.error();
    return ok ? &api : nullptr;
}

// The mixer of an open backend (a backend exists only once it is loaded).
const Mixer& Mix() {
    return *MixerLibrary();
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    const Mixer* mixer = MixerLibrary(&error);
    if (!mixer) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer runs in the clips' own form (16-bit mono at the synthesizer's rate; no voice is panned), so
    // that a clip plays from its own samples: its first play converts and copies nothing on the frame that
    // starts it. The device spreads the mono mix over its speakers.
    if (mixer->OpenAudio(Synth::DEFAULT_SAMPLE_RATE, AUDIO_S16SYS, 1, 1024) != 0) {
        error = std::string("SDL_mixer: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    Mix().QuerySpec(&b->rate_, &b->format_, &b->channels_);
    Mix().AllocateChannels(FIRST_CHANNELS);
    b->channelOwner_.assign(FIRST_CHANNELS, NO_VOICE);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels may still be reading the chunks, so they are halted before any chunk is freed.
    Mix().HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix().FreeChunk(c.chunk);  // the chunk does not own its samples
    chunks_.clear();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    if (clip->sampleCount() == 0) return nullptr;
    // A clip still being made plays as silence until its samples arrive; it is converted at its first play
    // after.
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
    if (cvt.needed) {
        // The conversion works in place in a buffer len_mult times the clip, of which it fills only what the
        // converted clip takes: left uninitialised, the rest is never touched (a zero-filled one costs a
        // clip's first play many times its size in page faults).
        const size_t room =
            std::max<size_t>(srcBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), srcBytes);
        std::unique_ptr<uint8_t[]> work(new uint8_t[room]);
        std::memcpy(work.get(), clip->samples().data(), srcBytes);
        cvt.buf = work.get();
        cvt.len = static_cast<int>(srcBytes);
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        c.pcm.assign(work.get(), work.get() + cvt.len_cvt);
        c.chunk = Mix().QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    } else {
        // Already in the device's form: the chunk plays the clip's samples, which the entry keeps alive.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples().data()));
        c.chunk = Mix().QuickLoad_RAW(bytes, static_cast<Uint32>(srcBytes));
    }
    if (!c.chunk) return nullptr;
    Mix_Chunk* chunk = c.chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

VoiceId SdlAudioBackend::Play(const AudioClipPtr& clip, bool loop, float gain) {
    if (!clip) return NO_VOICE;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return NO_VOICE;
    // Channel -1 means the first free one; a loop count of -1 repeats without end and 0 plays
    // once.
    int channel = Mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    // With every channel busy the pool doubles, from 16 to 32 and so on up to 256, and the start
    // is tried once more. Past that limit the voice is refused.
    if (channel < 0 && static_cast<int>(channelOwner_.size()) < MAX_CHANNELS) {
        const int grown = std::min(MAX_CHANNELS, static_cast<int>(channelOwner_.size()) * 2);
        Mix().AllocateChannels(grown);
        channelOwner_.resize(static_cast<size_t>(grown), NO_VOICE);
        channel = Mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channelOwner_.size())) return NO_VOICE;
    const VoiceId id = next_++;
    // This replaces the id of a finished voice that used the channel before, so the old id no
    // longer leads anywhere.
    channelOwner_[static_cast<size_t>(channel)] = id;
    // A mixer channel keeps the volume of its last use, so it has to be set for each new voice.
    SetGain(id, gain);
    return id;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    // Free channels hold NO_VOICE, so searching for it would find one of them.
    if (voice == NO_VOICE) return -1;
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), voice);
    return it == channelOwner_.end() ? -1 : static_cast<int>(it - channelOwner_.begin());
}

void SdlAudioBackend::Stop(VoiceId voice) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix().HaltChannel(ch);
        channelOwner_[static_cast<size_t>(ch)] = NO_VOICE;
    }
}

void SdlAudioBackend::StopAll() {
    Mix().HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), NO_VOICE);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    int ch = ChannelOf(voice);
    // A one-shot that has ended keeps its table entry until the channel is reused, so the mixer is
    // asked as well.
    return ch >= 0 && Mix().Playing(ch) != 0;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        // A gain of 0.5 becomes 64 of 128. Group levels above 0 dB can push a gain past 1, which
        // plays here at full volume.
        const int v = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        Mix().Volume(ch, v);
    }
}

std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& error) {
    return SdlAudioBackend::Open(error);
}

}  // namespace Engine
