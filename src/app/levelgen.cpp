/*
 * Keeps one process-wide map from kind name to generator function, filled by registrations and
 * read by the command line, and writes or removes the files of one level. WriteLevelFile and
 * RemoveLevelFiles share the result's file list: a path joins it only after its write succeeded,
 * so a cleanup leaves other files alone.
 */
#include "app/levelgen.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/storage/atomic_file.h"

namespace fs = std::filesystem;

namespace Quartet {

namespace {
// A function-local static is built on the first call, so a registration that runs during another
// source file's static initialization finds the map ready.
std::map<std::string, LevelGenerator>& Table() {
    static std::map<std::string, LevelGenerator> table;
    return table;
}
}  // namespace

bool RegisterLevelGenKind(const std::string& kind, LevelGenerator generate) {
    Table()[kind] = generate;
    return true;
}

LevelGenerator FindLevelGenKind(const std::string& kind) {
    auto it = Table().find(kind);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> LevelGenKinds() {
    std::vector<std::string> out;
    for (const auto& [k, g] : Table()) out.push_back(k);
    return out;
}

bool WriteLevelFile(const std::string& assets, const std::string& relative, const std::string& text,
                    LevelGenResult& result) {
    fs::path path = fs::path(assets) / relative;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!Engine::WriteFileAtomically(path.string(), text, &error)) {
        result.error = "cannot write " + path.string() + ": " + error;
        return false;
    }
    result.files.push_back(relative);
    return true;
}

void RemoveLevelFiles(const std::string& assets, LevelGenResult& result) {
    std::error_code ec;
    for (const std::string& f : result.files) fs::remove(fs::path(assets) / f, ec);
    result.files.clear();
}

}  // namespace Quartet
