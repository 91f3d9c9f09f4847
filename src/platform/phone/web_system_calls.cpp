// What the browser does for the phone services: its online flag, and a new tab (with no way back to this
// page) for a link.
#include <emscripten.h>

#include <string>

#include "platform/phone/phone_services.h"

namespace Engine::Phone {

namespace {
// clang-format off
EM_JS(int, quartet_open_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});
EM_JS(int, quartet_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on
}  // namespace

bool SystemNetworkUp() {
    return quartet_online() != 0;
}

bool OpenInSystemBrowser(const std::string& url, int& child) {
    child = 0;
    return quartet_open_tab(url.c_str()) != 0;
}

}  // namespace Engine::Phone
