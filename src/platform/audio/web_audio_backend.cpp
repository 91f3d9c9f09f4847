// The page's sound device: voices are Web Audio buffer sources, each through its own gain, into one
// context. Browsers start a context only after a tap or a key; until then (and while the page is not
// allowed to sound) one-shot voices are kept as timers of their clip's length, so that code waiting for a
// jingle to end goes on as it would with sound, and looping voices (the music) are started so that they
// sound from the first tap. Each clip's 16-bit PCM becomes an AudioBuffer when it first plays and is kept
// as long as the backend lives; a clip still being made plays as nothing, as on the desktop.

#include <emscripten.h>

#include <algorithm>
#include <map>

#include "platform/audio/audio_backend.h"
#include "platform/engine/log.h"

namespace Engine {

namespace {

// Makes the context (suspended until the first tap) and the wake-up that the page's input calls.
// clang-format off
EM_JS(int, quartet_audio_open, (), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    const a = Module['quartetAudio'] = {ctx : new Ctx(), buffers : new Map(), voices : new Map()};
    Module['quartetAudioWake'] = () => { if (a.ctx.state !== 'running') a.ctx.resume(); };
    return 1;
});

EM_JS(int, quartet_audio_has_clip, (int key), { return Module['quartetAudio'].buffers.has(key) ? 1 : 0; });

EM_JS(void, quartet_audio_add_clip, (int key, const int16_t* pcm, int count, int rate), {
    const a = Module['quartetAudio'];
    const buffer = a.ctx.createBuffer(1, Math.max(1, count), rate);
    const out = buffer.getChannelData(0);
    const src = HEAP16.subarray(pcm >> 1, (pcm >> 1) + count);
    for (let i = 0; i < count; ++i) out[i] = src[i] / 32768;
    a.buffers.set(key, buffer);
});

EM_JS(void, quartet_audio_play, (int key, double voice, int loop, float gain), {
    const a = Module['quartetAudio'];
    const buffer = a.buffers.get(key);
    const ends = loop ? Infinity : performance.now() + buffer.duration * 1000;
    const v = {ends : ends, source : null, gain : null};
    a.voices.set(voice, v);
    if (!loop && a.ctx.state !== 'running') return;  // a sound of the past is not played late
    v.gain = a.ctx.createGain();
    v.gain.gain.value = gain;
    v.gain.connect(a.ctx.destination);
    v.source = a.ctx.createBufferSource();
    v.source.buffer = buffer;
    v.source.loop = !!loop;
    v.source.connect(v.gain);
    v.source.onended = () => { if (a.voices.get(voice) === v) a.voices.delete(voice); };
    v.source.start();
});

EM_JS(void, quartet_audio_stop, (double voice), {
    const a = Module['quartetAudio'];
    const v = a.voices.get(voice);
    if (!v) return;
    a.voices.delete(voice);
    if (v.source) v.source.onended = null, v.source.stop(), v.source.disconnect(), v.gain.disconnect();
});

EM_JS(void, quartet_audio_stop_all, (), {
    const a = Module['quartetAudio'];
    for (const v of a.voices.values())
        if (v.source) v.source.onended = null, v.source.stop(), v.source.disconnect(), v.gain.disconnect();
    a.voices.clear();
});

EM_JS(int, quartet_audio_playing, (double voice), {
    const a = Module['quartetAudio'];
    const v = a.voices.get(voice);
    if (!v) return 0;
    if (performance.now() < v.ends) return 1;
    a.voices.delete(voice);
    return 0;
});

EM_JS(void, quartet_audio_gain, (double voice, float gain), {
    const v = Module['quartetAudio'].voices.get(voice);
    if (v && v.gain) v.gain.gain.value = gain;
});
// clang-format on

class WebAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "webaudio"; }
    bool needsSamples() const override { return true; }

    VoiceId Play(const AudioClipPtr& clip, bool loop, float gain) override {
        if (!clip || clip->sampleCount() == 0 || clip->awaitsSamples()) return NO_VOICE;
        auto it = keys_.find(clip.get());
        if (it == keys_.end()) {
            if (!clip->hasSamples()) {
                Log::Warning("Web audio: clip \"" + clip->name() +
                             "\" was made without its samples and stays silent");
                return NO_VOICE;
            }
            it = keys_.emplace(clip.get(), Held{clip, nextKey_++}).first;
            quartet_audio_add_clip(it->second.key, clip->samples().data(),
                                   static_cast<int>(clip->sampleCount()), clip->sampleRate());
        }
        const VoiceId id = next_++;
        quartet_audio_play(it->second.key, static_cast<double>(id), loop ? 1 : 0,
                           std::clamp(gain, 0.0f, 1.0f));
        return id;
    }
    void Stop(VoiceId voice) override { quartet_audio_stop(static_cast<double>(voice)); }
    void StopAll() override { quartet_audio_stop_all(); }
    bool IsPlaying(VoiceId voice) const override {
        return voice != NO_VOICE && quartet_audio_playing(static_cast<double>(voice)) != 0;
    }
    void SetGain(VoiceId voice, float gain) override {
        quartet_audio_gain(static_cast<double>(voice), std::clamp(gain, 0.0f, 1.0f));
    }
    void Advance(double) override {}
    ~WebAudioBackend() override { quartet_audio_stop_all(); }

private:
    struct Held {
        AudioClipPtr clip;  // held so the key's clip stays the same clip
        int key;
    };
    std::map<const AudioClip*, Held> keys_;
    int nextKey_ = 1;
    VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& error) {
    if (!quartet_audio_open()) {
        error = "this browser has no Web Audio";
        return nullptr;
    }
    return std::make_unique<WebAudioBackend>();
}

}  // namespace Engine
