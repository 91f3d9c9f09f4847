// A page's way to a browser: a new tab, with no way back to this page.
#include <emscripten.h>

#include <string>

#include "platform/phone/phone_services.h"

namespace Engine::Phone {

namespace {
EM_JS(int, quartet_open_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
    return 1;
});
}  // namespace

bool OpenInSystemBrowser(const std::string& url, int& child) {
    child = 0;
    return quartet_open_tab(url.c_str()) != 0;
}

}  // namespace Engine::Phone
