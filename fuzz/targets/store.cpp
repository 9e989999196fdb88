// The key-value store's records: any key and bytes come back from the
// database as written; values written through either form of the store's
// interface read back as the interface promises; and any record, whatever
// wrote it, reads as a value or as none, never as an error. The input is a
// key, a NUL byte, then the value's bytes (lines of it make a list of
// texts; its first eight bytes an integer and a floating-point number).
//
// The records live in a LevelDB database made for each input in a temporary
// folder, without synchronous writes (the module's store syncs each write,
// which changes no byte of a record).
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Harness.h"
#include "Manager/KeyValueDatabase.h"
#include "Manager/StoreManagerProtocol.h"
#include "foundation/Text.h"

namespace {

using foundation::Text;
using Key = qev::StoreManagerProtocol::StoreKey;

// A temporary folder for the process, removed at exit.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // In memory where the system offers it: LevelDB syncs its files
        // when it opens a database, which a busy disk makes slow.
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const auto parent = std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "qev-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the store");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The store's interface over a database of its own, made empty for each
// input and gone after it: every input starts from no record, and what
// LevelDB allocates is freed before the next one.
class DatabaseStore final : public qev::StoreManagerProtocol {
public:
    DatabaseStore() : folder_(scratch().path() / "QEV.ldb"), database_(qev::KeyValueDatabase::open(folder_)) {}
    ~DatabaseStore() override {
        database_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    DatabaseStore(const DatabaseStore&) = delete;
    DatabaseStore& operator=(const DatabaseStore&) = delete;

    qev::KeyValueDatabase& database() { return *database_; }
    void wipeout() override { database_->removeAllObjects(); }

protected:
    std::optional<std::string> object(std::string_view key) const override { return database_->object(key); }
    void setObject(std::string_view key, std::string_view bytes) override { database_->setObject(key, bytes); }
    void removeObject(std::string_view key) override { database_->removeObject(key); }

private:
    static const TemporaryFolder& scratch() {
        static const TemporaryFolder folder;
        return folder;
    }

    std::filesystem::path folder_;
    std::unique_ptr<qev::KeyValueDatabase> database_;
};

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        out.emplace_back(text.substr(start, end - start));
    }
    out.emplace_back(text.substr(start));
    return out;
}

bool allText(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
        if (!Text::isValidUTF8(text)) return false;
    }
    return true;
}

// The text the free form gives back for a written text: none for an empty
// one, the decoded text of a JSON string literal, the text itself otherwise
// (none when it is not UTF-8).
std::optional<std::string> freeFormTextReadBack(const std::string& written) {
    if (written.empty()) return std::nullopt;
    const auto json = nlohmann::json::parse(written, nullptr, false);
    if (!json.is_discarded() && json.is_string()) return json.get<std::string>();
    if (!Text::isValidUTF8(written)) return std::nullopt;
    return written;
}

// Bytes written by anyone read as every type, through both forms, without
// an error; whatever text comes back is UTF-8.
void checkAnyRecordReads(DatabaseStore& s, const std::string& key, const std::string& bytes) {
    for (const std::string& name : {key, rawValue(Key::isPushOn)}) {
        fuzz::check(s.database().setObject(name, bytes), "the database takes any record");
    }
    const auto text = s.get<std::string>(std::string_view(key));
    fuzz::check(!text || Text::isValidUTF8(*text), "a text read from a record is UTF-8");
    const auto keyed = s.get<std::string>(Key::isPushOn);
    fuzz::check(!keyed || Text::isValidUTF8(*keyed), "a text read from a record is UTF-8");
    const auto list = s.get<std::vector<std::string>>(std::string_view(key));
    fuzz::check(!list || allText(*list), "texts read from a record are UTF-8");
    s.get<bool>(std::string_view(key));
    s.get<bool>(Key::isPushOn);
    s.get<int>(std::string_view(key));
    s.get<std::int64_t>(Key::isPushOn);
    s.get<double>(std::string_view(key));
    s.get<double>(Key::isPushOn);
}

void checkTexts(DatabaseStore& s, const std::string& key, const std::string& value) {
    s.set<std::string>(std::string_view(key), value);
    fuzz::check(s.get<std::string>(std::string_view(key)) == freeFormTextReadBack(value),
                "a text comes back as written, unless empty or a JSON string literal");

    s.remove(Key::isPushOn);
    s.set<std::string>(Key::isPushOn, value);
    const auto expected = Text::isValidUTF8(value) ? std::optional<std::string>(value) : std::nullopt;
    fuzz::check(s.get<std::string>(Key::isPushOn) == expected, "a store-key text comes back as written");

    const auto texts = lines(value);
    s.set<std::vector<std::string>>(std::string_view(key), texts);
    const auto listed = allText(texts) ? std::optional<std::vector<std::string>>(texts) : std::nullopt;
    fuzz::check(s.get<std::vector<std::string>>(std::string_view(key)) == listed,
                "a list of texts comes back as written, or as none when a text is not UTF-8");
}

void checkNumbers(DatabaseStore& s, const std::string& key, const std::string& value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, value.data(), std::min(value.size(), sizeof bits));
    const auto integer = static_cast<std::int64_t>(bits);
    double real = 0;
    std::memcpy(&real, &bits, sizeof real);
    const bool flag = (bits & 1) != 0;

    s.set<std::int64_t>(std::string_view(key), integer);
    fuzz::check(s.get<std::int64_t>(std::string_view(key)) == integer, "an integer comes back as written");
    const auto narrow = std::in_range<int>(integer) ? std::optional<int>(static_cast<int>(integer)) : std::nullopt;
    fuzz::check(s.get<int>(std::string_view(key)) == narrow, "an integer reads narrower only when it fits");
    s.set<std::int64_t>(Key::isPushOn, integer);
    fuzz::check(s.get<std::int64_t>(Key::isPushOn) == integer, "a store-key integer comes back as written");

    s.set<double>(std::string_view(key), real);
    s.remove(Key::isPushOn);
    s.set<double>(Key::isPushOn, real);
    for (const auto& readBack : {s.get<double>(std::string_view(key)), s.get<double>(Key::isPushOn)}) {
        if (std::isfinite(real)) {
            fuzz::check(readBack && std::memcmp(&*readBack, &real, sizeof real) == 0,
                        "a finite number comes back bit for bit");
        } else {
            fuzz::check(!readBack, "a number JSON cannot hold reads as none");
        }
    }

    s.set<bool>(std::string_view(key), flag);
    s.set<bool>(Key::isPushOn, flag);
    fuzz::check(s.get<bool>(std::string_view(key)) == flag && s.get<bool>(Key::isPushOn) == flag,
                "a Boolean comes back as written");
    fuzz::check(!s.get<int>(std::string_view(key)), "a Boolean never reads as a number");
}

}  // namespace

QEV_FUZZ_HARNESS(store) {
    fuzz::silenceLogger();
    const std::string_view input = fuzz::text(data, size);
    const std::size_t split = input.find('\0');
    const std::string key(input.substr(0, split));
    const std::string value(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    DatabaseStore s;

    fuzz::check(s.database().setObject(key, value), "the database takes any key and bytes");
    fuzz::check(s.database().object(key) == value, "a record comes back byte for byte");
    fuzz::check(s.database().removeObject(key) && !s.database().object(key), "a removed record is gone");

    checkTexts(s, key, value);
    checkNumbers(s, key, value);
    checkAnyRecordReads(s, key, value);
}
