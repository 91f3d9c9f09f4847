#pragma once
// The game's clips, made from their recipes once per process and shared by every sound system.

#include <vector>

#include "platform/audio/audio_clip.h"

namespace SoundClipBank {

// All clips in identifier order. The first call renders them (on a few worker threads); later calls return
// the same clips. They keep their samples only if the sound output's backend at that first call plays
// samples, so windowed play opens its device before anything asks for a clip.
const std::vector<Engine::AudioClipPtr>& Shared();

// Renders every clip afresh with `threads` workers (1 renders on the calling thread). Without
// `keepSamples` each clip keeps only its length.
std::vector<Engine::AudioClipPtr> BuildAll(int threads, bool keepSamples);

}  // namespace SoundClipBank
