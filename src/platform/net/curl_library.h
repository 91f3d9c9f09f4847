#pragma once
// The web library, opened at the first request rather than linked: most runs never make one, and linking it
// would load it and its thirty dependencies at every start.
#include <curl/curl.h>

#include <string>

namespace Engine {

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

// The library, opened and started once (from any thread); nullptr, with the reason in `*why`, when it cannot
// be.
const CurlLibrary* Curl(std::string* why = nullptr);

}  // namespace Engine
