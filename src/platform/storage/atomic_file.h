#pragma once
// Writing a file so that a crash can never leave it torn: the bytes go to a temporary file beside it, which is
// flushed to disk and then renamed over the old one.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace Engine {

// Returns false when the file could not be written; the old file is then untouched. The reason goes to
// `error` when one is given (the caller reports it), otherwise it is logged here, once.
// The folder must exist. The temporary name is unique per process and call (".tmp<pid>_<n>"), so two
// processes saving into one folder never share one, and a leftover of any name never blocks a later save;
// leftovers of processes that died mid-write are removed by the next successful write of the same file.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Called with the path after each file written whole: a platform whose folders live in memory (a web page)
// carries the save on to its persistent storage from there. None by default.
void SetFileWrittenObserver(void (*observer)(const std::string& path));

// Reads the file, at most `maxBytes` of it (the rest is left unread). False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out,
                   size_t maxBytes = std::numeric_limits<size_t>::max());

}  // namespace Engine
