/*
 * Replaces files through a flushed temporary that is renamed over the target, and reads files back
 * under a size cap. A write first asks the fault hook, then writes, flushes and renames; only
 * after that does it sync the folder, clear dead temporaries and tell the observer. Until the
 * rename, every failure removes the temporary this call created and leaves the old file in place.
 * ReadWholeFile is ReadRegularFile with the reason dropped, and MoveAsideDamaged renames a bad
 * file to a free name.
 */
#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/engine/log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* TMP_MARK = ".tmp";

std::mutex hookMutex;
std::function<int(const std::string&)> writeFault;

// The hook runs with the mutex held, so it must not write files through WriteFileAtomically or
// replace itself: the mutex is not recursive and would deadlock.
int InjectedFault(const std::string& path) {
    std::lock_guard lock(hookMutex);
    return writeFault ? writeFault(path) : 0;
}

// Removes "<name>.tmp<pid>_<n>" files beside `target` whose process is gone: what a crash mid-write leaves.
void RemoveDeadLeftovers(const fs::path& target) {
    // For a target "save.json" the prefix is "save.json.tmp", so "save.json.tmp123_4" is read as
    // process 123.
    const std::string prefix = target.filename().string() + TMP_MARK;
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        size_t underscore = name.find('_', prefix.size());
        if (underscore == std::string::npos || underscore == prefix.size()) continue;
        long pid = 0;
        bool digits = true;
        for (size_t i = prefix.size(); i < underscore && digits; ++i) {
            // The limit is tested before the next digit is added, so pid stays at or below
            // 999999999 and cannot overflow even a 32-bit long.
            digits = name[i] >= '0' && name[i] <= '9' && pid < 100000000;
            pid = pid * 10 + (name[i] - '0');
        }
        // Temporaries of this process are skipped, since another thread may be writing one right
        // now.
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests for the process. Only ESRCH proves that it is
        // gone; a permission error means it exists.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;  // still running (or not ours)
        std::error_code ignored;
        if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
    }
}

// Makes a rename durable: the folder's entry must reach the disk too.
void SyncFolder(const fs::path& target) {
    // A bare file name has no parent path and lies in the current folder.
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened by now, so failing to open the folder does not turn the save
    // into a failure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void (*g_written)(const std::string&) = nullptr;

}  // namespace

void SetFileWrittenObserver(void (*observer)(const std::string& path)) {
    g_written = observer;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        else
            Log::Error(why);
        return false;
    };
    if (int fault = InjectedFault(path)) return fail("Cannot write " + path + ": " + std::strerror(fault));
    fs::path target(path);
    static std::atomic<unsigned> counter{0};
    fs::path tmp = target;
    // The process id separates processes and the counter separates calls and threads within one.
    tmp += TMP_MARK + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // O_EXCL makes the open fail if the name exists, so no other file is overwritten.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("Cannot write " + path + ": " + std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the data: if 60 of 100 bytes go out, the loop comes back
        // for the other 40.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close and unlink, which may change errno.
            std::string why = "Cannot write " + path + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a power loss could leave it empty.
    if (::fdatasync(fd) != 0) {
        std::string why = "Cannot flush " + path + " to disk: " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // Some file systems report a write error only at close, so this result must be checked before
    // the rename.
    if (::close(fd) != 0) {
        std::string why = "Cannot finish " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The temporary lies in the target's folder, so the rename stays within one file system and
    // swaps the file in one step.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = "Cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    SyncFolder(target);
    RemoveDeadLeftovers(target);
    if (g_written) g_written(path);
    return true;
}

bool ReadRegularFile(const std::string& path, std::string& out, size_t maxBytes, std::string& error) {
    out.clear();
    error.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) error = path + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](std::string why) {
        ::close(fd);
        out.clear();
        error = path + ": " + why;
        return false;
    };
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file examined is the one that gets read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail("longer than the " + std::to_string(maxBytes) + " bytes such a file may hold");
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    // The size is checked again while reading: a file that grows meanwhile is still read no further.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return fail(std::strerror(errno));
        }
        if (n == 0) break;
        // Tested before appending, so out never exceeds maxBytes; a file of exactly maxBytes is
        // accepted.
        if (out.size() + static_cast<size_t>(n) > maxBytes)
            return fail("longer than the " + std::to_string(maxBytes) + " bytes such a file may hold");
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes) {
    std::string error;
    return ReadRegularFile(path, out, maxBytes, error);
}

std::string MoveAsideDamaged(const std::string& path) {
    for (int n = 1; n <= 100; ++n) {
        std::string name = path + ".damaged";
        if (n > 1) name += '.' + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as taken. A name
        // whose status cannot be read is skipped too, and after 100 names the search gives up.
        if (fs::symlink_status(name, ec).type() != fs::file_type::not_found) continue;
        if (std::rename(path.c_str(), name.c_str()) != 0) return "";
        if (g_written) g_written(name);  // the copy is a file written whole, wherever files persist
        return name;
    }
    return "";
}

void SetWriteFaultHook(std::function<int(const std::string& path)> hook) {
    std::lock_guard lock(hookMutex);
    writeFault = std::move(hook);
}

}  // namespace Engine
