#pragma once
// The page's persistent folder: a folder of the page's file system kept in the browser's IndexedDB. Mount
// loads what earlier visits stored and calls back once it is there (the game starts only then, so a reload
// finds its save); from then on every file written whole (WriteFileAtomically) is carried on to the
// browser's storage at once, so a save survives a reload or a closed tab.
#include <string>

namespace Engine::WebStorage {

// Mounts `folder` (made if missing) on IndexedDB and loads it; calls `ready(ok, arg)` when done. Without
// IndexedDB (a private window that refuses it) the folder still works for this visit and ok is false.
void Mount(const std::string& folder, void (*ready)(bool ok, void* arg), void* arg);

// Whether a flush to the browser's storage is still running or waiting (for tests and the benchmark).
bool Flushing();

}  // namespace Engine::WebStorage
