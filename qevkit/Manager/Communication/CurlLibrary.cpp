/*
 * Opens libcurl at run time and fills a table of function pointers through which the client makes
 * its calls. load() resolves the names and shared() adds the one-time initialisation, keeping the
 * result for the whole process. A library that cannot be used is reported through `problem` in a
 * table whose pointers are all null, so callers must check `problem` before calling through any of
 * them.
 */
#include "Manager/Communication/CurlLibrary.h"

#include <dlfcn.h>

namespace qev {

namespace {

// The pointer type is deduced from the table's field, so the untyped address from dlsym gets
// exactly the type declared there.
template <typename Function>
void bindCurlFunction(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    // Only the first absent name is kept: if curl_multi_poll and curl_multi_wakeup are both
    // absent, the message names curl_multi_poll, which is looked up earlier.
    if (!function && missing.empty()) missing = name;
}

// Starts from a fresh table, so no pointer resolved before the failure gets out with it.
CurlLibrary failedCurlLibrary(std::string problem) {
    CurlLibrary failed;
    failed.problem = std::move(problem);
    return failed;
}

}  // namespace

CurlLibrary CurlLibrary::load(const char* fileName) {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
    // libcurl's symbols from serving libraries loaded afterwards.
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and kept; it may also return
        // null, which must not be appended to a string.
        const char* why = ::dlerror();
        return failedCurlLibrary(std::string("cannot load libcurl: ") + (why ? why : "unknown error"));
    }
    CurlLibrary l;
    std::string missing;
    bindCurlFunction(handle, "curl_global_init", l.globalInit, missing);
    bindCurlFunction(handle, "curl_version_info", l.versionInfo, missing);
    bindCurlFunction(handle, "curl_easy_init", l.easyInit, missing);
    bindCurlFunction(handle, "curl_easy_reset", l.easyReset, missing);
    bindCurlFunction(handle, "curl_easy_cleanup", l.easyCleanup, missing);
    bindCurlFunction(handle, "curl_easy_setopt", l.easySetopt, missing);
    bindCurlFunction(handle, "curl_easy_getinfo", l.easyGetinfo, missing);
    bindCurlFunction(handle, "curl_easy_strerror", l.easyStrerror, missing);
    bindCurlFunction(handle, "curl_multi_init", l.multiInit, missing);
    bindCurlFunction(handle, "curl_multi_cleanup", l.multiCleanup, missing);
    bindCurlFunction(handle, "curl_multi_add_handle", l.multiAddHandle, missing);
    bindCurlFunction(handle, "curl_multi_remove_handle", l.multiRemoveHandle, missing);
    bindCurlFunction(handle, "curl_multi_perform", l.multiPerform, missing);
    bindCurlFunction(handle, "curl_multi_poll", l.multiPoll, missing);
    bindCurlFunction(handle, "curl_multi_info_read", l.multiInfoRead, missing);
    bindCurlFunction(handle, "curl_multi_wakeup", l.multiWakeup, missing);
    bindCurlFunction(handle, "curl_mime_init", l.mimeInit, missing);
    bindCurlFunction(handle, "curl_mime_addpart", l.mimeAddpart, missing);
    bindCurlFunction(handle, "curl_mime_name", l.mimeName, missing);
    bindCurlFunction(handle, "curl_mime_data", l.mimeData, missing);
    bindCurlFunction(handle, "curl_mime_filename", l.mimeFilename, missing);
    bindCurlFunction(handle, "curl_mime_type", l.mimeType, missing);
    bindCurlFunction(handle, "curl_mime_free", l.mimeFree, missing);
    bindCurlFunction(handle, "curl_slist_append", l.slistAppend, missing);
    bindCurlFunction(handle, "curl_slist_free_all", l.slistFreeAll, missing);
    if (!missing.empty()) {
        // Nothing of a library without one of the functions is ever called.
        ::dlclose(handle);
        // The partly filled table is dropped, because its pointers lead into the library just
        // closed.
        return failedCurlLibrary(std::string("cannot use ") + fileName + ": it lacks " + missing);
    }
    // The handle is not kept and not closed on this path, so the resolved pointers stay valid
    // until the process ends.
    return l;
}

const CurlLibrary& CurlLibrary::shared() {
    // The static's initialisation is the lock: a second thread waits for
    // the first one's load instead of loading again.
    static const CurlLibrary library = [] {
        // A failed load is stored in the static as well: later calls return the same problem and
        // do not try again.
        CurlLibrary l = load("libcurl.so.4");
        if (!l.problem.empty()) return l;
        // Global initialisation must come before the other libcurl work; running it inside the
        // static's initialiser keeps it to one call and one thread.
        const CURLcode initialised = l.globalInit(CURL_GLOBAL_DEFAULT);
        if (initialised != CURLE_OK) {
            // With code 2, for example, the problem reads "libcurl could not be initialised (curl
            // 2)".
            return failedCurlLibrary("libcurl could not be initialised (curl " +
                                     std::to_string(static_cast<int>(initialised)) + ")");
        }
        return l;
    }();
    return library;
}

}  // namespace qev
