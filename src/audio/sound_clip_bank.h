#pragma once
// The game's clips, made from their recipes once per process and shared by every sound system.

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace SoundClipBank {

// All clips in identifier order, returned at once. For a sound output whose backend plays samples (asked at
// the first call, so windowed play opens its device before anything asks for a clip) the clips are made on a
// few background threads and sound from the moment each one arrives; for one that does not (headless) they
// hold only their lengths, and nothing is synthesized. Later calls return the same clips.
const std::vector<Engine::AudioClipPtr>& Shared();

// Renders every clip afresh with `threads` workers (1 renders on the calling thread) and returns when all are
// made. Without `keepSamples` each clip has only its length, taken from the recipe table without rendering.
std::vector<Engine::AudioClipPtr> BuildAll(int threads, bool keepSamples);

// Every clip as a pending one, rendered by `threads` background workers that deliver each clip's samples
// when it is made. Destroying the build waits for the workers (a clip that has not begun is left silent).
class BackgroundBuild {
public:
    explicit BackgroundBuild(int threads);
    ~BackgroundBuild();
    BackgroundBuild(const BackgroundBuild&) = delete;
    BackgroundBuild& operator=(const BackgroundBuild&) = delete;

    const std::vector<Engine::AudioClipPtr>& clips() const { return clips_; }
    // Blocks until every clip has its samples.
    void Wait();

private:
    struct Work;
    std::vector<Engine::AudioClipPtr> clips_;
    std::unique_ptr<Work> work_;
};

}  // namespace SoundClipBank
