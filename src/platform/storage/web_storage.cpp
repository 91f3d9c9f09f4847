/*
 * Backs a folder of Emscripten's in-memory file system with the browser's IndexedDB. Mount loads
 * the stored files asynchronously and the result returns through quartet_storage_mounted; after
 * that, each reported file write requests a flush, and flushes share one busy/again state.
 */
#include "platform/storage/web_storage.h"

#include <emscripten.h>

#include "platform/storage/atomic_file.h"

namespace Engine::WebStorage {

namespace {

// FS.syncfs runs one at a time; a save during a flush asks for one more flush after it.
// clang-format off
EM_JS(void, quartet_storage_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    const done = (ok) => Module['_quartet_storage_mounted'](ok);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn('persistent folder unavailable: ' + e);
        done(0);
        return;
    }
    Module['quartetStorage'] = {busy : false, again : false};
    FS.syncfs(true, (err) => {
        if (err) console.warn('stored files could not be loaded: ' + err);
        done(err ? 0 : 1);
    });
});

EM_JS(void, quartet_storage_flush, (), {
    const s = Module['quartetStorage'];
    if (!s) return;
    if (s.busy) {
        // Three saves during one flush set this flag three times but cause a single extra run.
        s.again = true;
        return;
    }
    s.busy = true;
    const run = () => FS.syncfs(false, (err) => {
        if (err) console.warn('a save could not be stored: ' + err);
        if (s.again) {
            // Cleared before the rerun, so a save during that run can request another; busy stays
            // set throughout the chain.
            s.again = false;
            run();
        } else {
            s.busy = false;
        }
    });
    run();
});

EM_JS(int, quartet_storage_busy, (), {
    const s = Module['quartetStorage'];
    return s && s.busy ? 1 : 0;
});
// clang-format on

struct Pending {
    void (*ready)(bool, void*);
    void* arg;
};
Pending g_pending;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quartet_storage_mounted(int ok) {
    // Installed before the callback runs, so files written by the callback are flushed too.
    SetFileWrittenObserver([](const std::string&) { quartet_storage_flush(); });
    if (g_pending.ready) g_pending.ready(ok != 0, g_pending.arg);
}

void Mount(const std::string& folder, void (*ready)(bool ok, void* arg), void* arg) {
    // Stored first because a failed mount calls back before quartet_storage_mount returns.
    g_pending = {ready, arg};
    quartet_storage_mount(folder.c_str());
}

bool Flushing() {
    return quartet_storage_busy() != 0;
}

}  // namespace Engine::WebStorage
