#pragma once
// Writing a file so that a crash can never leave it torn (the bytes go to a temporary file beside it, which
// is flushed to disk and then renamed over the old one), and the one guarded reader of every file the game
// reads.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// The most any file the game reads may hold unless its kind sets a smaller cap: what a record file may hold.
// A longer file is damaged, hostile or endless (a link to /dev/zero), and reading it would only cost memory.
constexpr size_t MAX_FILE_BYTES = size_t{4} << 20;

// Returns false when the file could not be written; the old file is then untouched. The reason goes to
// `error` when one is given (the caller reports it), otherwise it is logged here, once.
// The folder must exist. The temporary name is unique per process and call (".tmp<pid>_<n>"), so two
// processes saving into one folder never share one, and a leftover of any name never blocks a later save;
// leftovers of processes that died mid-write are removed by the next successful write of the same file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Called with the path after each file written whole: a platform whose folders live in memory (a web page)
// carries the save on to its persistent storage from there. None by default.
void SetFileWrittenObserver(void (*observer)(const std::string& path));

// Reads a file whole, only when it is a regular file (opened without blocking, so a FIFO never stalls the
// reader, and checked after opening, so a link to a device is refused) of at most `maxBytes`. Returns false
// when it does not exist (`error` then empty), is no regular file, is longer than `maxBytes`, or cannot be
// read (`error` says which, naming the file); `out` is then empty.
bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, std::string& error);

// The same where the reason does not matter: false for a missing, odd, too long or unreadable file.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes = MAX_FILE_BYTES);

// Moves a damaged file aside to "<path>.damaged" (then ".damaged.2", ...) so that the next save cannot
// destroy what it held. Returns the name it now has, or "" when it could not be moved.
std::string MoveAsideDamaged(const std::string& path);

// Tests put a fault in the way of writes: the hook sees each path written and returns an errno value to fail
// that write with (ENOSPC for a full disk), or 0 to let it through. An empty hook removes it.
void SetWriteFaultHook(std::function<int(const std::string& path)> hook);

}  // namespace Engine
