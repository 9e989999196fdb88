// Property lists as Info.plist, user defaults and compiled tables hold them:
// whatever the reader accepts, the writer writes in both forms, and reading
// that back gives the same value (the XML form keeps dates to the second);
// the XML form writes the same bytes again. User defaults over any file
// either load what the reader takes entry by entry, or start empty with the
// file set aside; either way they keep saving, and what they saved reads
// back.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Harness.h"
#include "PlistFuzzing.h"
#include "foundation/Error.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"

namespace {

using foundation::PropertyList;
using foundation::Value;
using fuzz::plist::checkRoundTrip;
using fuzz::plist::sameValue;

// A folder for the process's defaults files, in memory where the system
// offers it (every save is flushed), removed at exit.
const std::filesystem::path& scratchFolder() {
    struct Folder {
        Folder() {
            std::error_code ec;
            const std::filesystem::path memory = "/dev/shm";
            const auto parent =
                std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
            std::string pattern = (parent / "qev-fuzz-plist-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the defaults");
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

// The defaults file's key the module stores the language under.
constexpr const char* kLanguageKey = "QEVCurrentLanguageKey";

void checkDefaults(std::string_view bytes) {
    // What the defaults should load: the top dictionary's entries the reader
    // takes, or nothing.
    std::vector<PropertyList::RefusedEntry> refused;
    Value expected;
    try {
        expected = PropertyList::parse(bytes, refused);
    } catch (const foundation::Error&) {
    }
    const Value::Dictionary* entries = expected.dictionaryValue();

    // A file the defaults refuse is set aside beside it: each input starts
    // from an empty folder.
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder())) {
        std::filesystem::remove(entry.path());
    }
    const auto file = scratchFolder() / "defaults.plist";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Value::Dictionary loaded;
    {
        foundation::UserDefaults defaults(file);
        fuzz::check(defaults.loadError().has_value() == (entries == nullptr),
                    "user defaults load a readable dictionary and start empty otherwise");
        if (entries) {
            for (const auto& [key, value] : *entries) {
                const auto stored = defaults.objectForKey(key);
                fuzz::check(stored && sameValue(*stored, value, false), "user defaults load what the reader takes");
                if (key != kLanguageKey) loaded.insert_or_assign(key, value);
            }
        } else {
            fuzz::check(!defaults.objectForKey(kLanguageKey), "user defaults that could not load start empty");
        }
        defaults.setString(kLanguageKey, "ko");
        fuzz::check(defaults.synchronize(), "user defaults keep saving whatever file they loaded");
    }
    foundation::UserDefaults restarted(file);
    fuzz::check(!restarted.loadError(), "user defaults read back the file they saved");
    fuzz::check(restarted.stringForKey(kLanguageKey) == "ko", "a setting saved after loading survives a restart");
    for (const auto& [key, value] : loaded) {
        const auto stored = restarted.objectForKey(key);
        fuzz::check(stored && sameValue(*stored, value, true), "what user defaults loaded survives a restart");
    }
}

}  // namespace

QEV_FUZZ_HARNESS(plist) {
    fuzz::silenceLogger();
    const std::string_view bytes = fuzz::text(data, size);
    Value value;
    bool read = true;
    try {
        value = PropertyList::parse(bytes);
    } catch (const foundation::Error&) {
        // Refused as a whole (malformed, text that cannot be kept whole, a
        // date out of range): nothing to write back.
        read = false;
    }
    if (read) checkRoundTrip(value);
    checkDefaults(bytes);
}
