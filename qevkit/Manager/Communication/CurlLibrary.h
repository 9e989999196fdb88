#pragma once

#include <curl/curl.h>

#include <string>

namespace qev {

// The libcurl functions the HTTP client calls, resolved at run time. libcurl
// brings its TLS, Kerberos and LDAP libraries with it, and binding all of them
// at process start cost every start a good share of its time although nothing
// is sent then: the library is loaded when the first request goes out instead.
//
// The pointers have the functions' own types (the variadic ones included), so
// calls through them pass their arguments exactly as direct calls would.
struct CurlLibrary {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_version_info) versionInfo = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_reset) easyReset = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&::curl_mime_init) mimeInit = nullptr;
    decltype(&::curl_mime_addpart) mimeAddpart = nullptr;
    decltype(&::curl_mime_name) mimeName = nullptr;
    decltype(&::curl_mime_data) mimeData = nullptr;
    decltype(&::curl_mime_filename) mimeFilename = nullptr;
    decltype(&::curl_mime_type) mimeType = nullptr;
    decltype(&::curl_mime_free) mimeFree = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;

    // Why the library cannot be used (not found, a function missing, or
    // its initialisation failed); empty when every function above is set.
    std::string problem;

    // The process's libcurl, loaded and initialised by the first call (the
    // others wait for it) and never unloaded.
    static const CurlLibrary& shared();

    // Loads the library `fileName` and resolves every function, without
    // initialising it. On failure only `problem` is meaningful.
    static CurlLibrary load(const char* fileName);
};

}  // namespace qev
