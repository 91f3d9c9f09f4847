// What the desktop's system does for the phone services: its network interfaces and its browser (through
// the freedesktop opener, started without a shell).
#include <ifaddrs.h>
#include <net/if.h>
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

bool SystemNetworkUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace Engine::Phone
