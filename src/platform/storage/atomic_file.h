#pragma once
// Writing a file so that a crash can never leave it torn: the bytes go to a temporary file beside it, which is
// flushed to disk and then renamed over the old one.
#include <string>
#include <string_view>

namespace Engine {

// Returns false (and logs why) when the file could not be written; the old file is then untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace Engine
