#pragma once
// The game's clips, made from their recipes once per process and shared by every sound system.

#include <vector>

#include "platform/audio/audio_clip.h"

namespace SoundClipBank {

// All clips in identifier order. The first call renders them (on a few worker threads); later calls return
// the same clips.
const std::vector<Engine::AudioClipPtr>& Shared();

// Renders every clip afresh with `threads` workers (1 renders on the calling thread).
std::vector<Engine::AudioClipPtr> BuildAll(int threads);

}  // namespace SoundClipBank
