// The desktop's way to a browser: the freedesktop opener, started without a shell.
#include <spawn.h>

#include <string>
#include <vector>

#include "platform/phone/phone_services.h"

extern char** environ;

namespace Engine::Phone {

bool OpenInSystemBrowser(const std::string& url, int& child) {
    std::string opener = "xdg-open";
    std::vector<char*> argv = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    child = pid;
    return true;
}

}  // namespace Engine::Phone
