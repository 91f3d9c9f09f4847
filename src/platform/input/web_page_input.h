#pragma once
// The page's input, turned into the engine's pointer, key, focus and pause events exactly as the desktop
// turns its window's: the mouse's left button is pointer -1, touches and pens are pointers 0, 1, ... in the
// order they go down (a lifted finger's id is free for the next one); Escape is Back; the page losing focus
// is a loss of focus and a pause, a hidden tab a pause. Listeners queue the page's events; PumpEvents hands
// them to the engine at the start of the frame, as the desktop polls its window.

namespace Engine {
class Runtime;
namespace Gfx {
class RenderBackend;
}

namespace WebPageInput {

// Installs the listeners on the page's canvas and document (once).
void Install();
// Delivers the events queued since the last call.
void PumpEvents(Runtime& runtime, Gfx::RenderBackend& backend);

}  // namespace WebPageInput
}  // namespace Engine
