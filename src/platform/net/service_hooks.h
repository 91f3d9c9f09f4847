#pragma once
// Moves the platform's asynchronous services on once a frame, at the start of the frame: web requests,
// phone answers and the simulated SDKs' notifications. The game host installs it on its Runtime.

namespace Engine {
class Runtime;

// Adds the frame hook; returns its id (Runtime::RemoveHook removes it).
int InstallServiceHooks(Runtime& runtime);
}  // namespace Engine
