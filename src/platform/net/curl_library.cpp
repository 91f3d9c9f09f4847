/*
 * Opens libcurl at run time, fills a table of its functions and starts it, all in the constructor
 * of one static object that Curl() creates on its first call. The table is handed out only when
 * every function was found and the global start succeeded.
 */
#include "platform/net/curl_library.h"

#include <memory>

#include "platform/engine/shared_library.h"

namespace Engine {

namespace {

struct Loaded {
    std::unique_ptr<SharedLibrary> library;
    CurlLibrary api{};
    bool ok = false;
    std::string error;

    Loaded() {
        library = std::make_unique<SharedLibrary>(
            std::initializer_list<const char*>{"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"});
        decltype(&curl_global_init) global_init = nullptr;
        bool all = library->loaded();
        // Once one lookup fails, the short circuit skips the rest, so the table may be partly
        // filled when ok is false.
        auto bind = [&](auto*& fn, const char* name) { all = all && library->Bind(fn, name); };
        bind(global_init, "curl_global_init");
        bind(api.easy_init, "curl_easy_init");
        bind(api.easy_setopt, "curl_easy_setopt");
        bind(api.easy_getinfo, "curl_easy_getinfo");
        bind(api.easy_cleanup, "curl_easy_cleanup");
        bind(api.easy_strerror, "curl_easy_strerror");
        bind(api.slist_append, "curl_slist_append");
        bind(api.slist_free_all, "curl_slist_free_all");
        bind(api.multi_init, "curl_multi_init");
        bind(api.multi_add_handle, "curl_multi_add_handle");
        bind(api.multi_remove_handle, "curl_multi_remove_handle");
        bind(api.multi_perform, "curl_multi_perform");
        bind(api.multi_info_read, "curl_multi_info_read");
        bind(api.multi_cleanup, "curl_multi_cleanup");
        // Clearing the library and setting the error here keeps the general load message below
        // from replacing this one.
        if (all && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            library.reset();
            all = false;
            error = "the web library did not start";
        }
        ok = all;
        if (!ok && error.empty()) error = "cannot load the web library: " + (library ? library->error() : "");
    }
};

}  // namespace

// A failure is remembered too: later calls return nullptr with the same reason and do not try
// again. On success *why is left untouched.
const CurlLibrary* Curl(std::string* why) {
    static const Loaded loaded;  // thread-safe, once
    if (!loaded.ok && why) *why = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace Engine
