// Reading a realistic user-defaults file: 3,000 entries, about 1.6 MB of
// XML, as the module's own settings and a host's cached answers fill one
// (short settings, dates, numbers, lists of recent items, nested records,
// cached JSON text and Base64 data). Measured as the next start reads it:
// the list parsed whole, entry by entry, and UserDefaults opening the file;
// and the same value as a binary list. Before measuring, the file is
// checked to read back as the value written.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Data.h"
#include "foundation/Date.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

namespace {

using foundation::PropertyList;
using foundation::Value;

// A fixed sequence, so every run reads the same file.
class Sequence {
public:
    // A linear congruential step: the unsigned product and sum wrap modulo 2^64, which is well
    // defined. The low bits of such a state repeat after short periods, so the shift drops 33 bits
    // and returns the top 31, a value from 0 to 2^31 - 1.
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

private:
    std::uint64_t state_ = 20261217;
};

// Words are drawn with repetition, and a count of zero gives an empty string. Hangul stands beside
// Latin words, so the text mixes multi-byte and one-byte characters.
std::string words(Sequence& sequence, int count) {
    static const char* const kWords[] = {"계좌", "송금", "transfer", "account", "홍길동", "limit",    "확인",
                                         "bank", "memo", "수수료",   "결제",    "Seoul",  "대한민국", "card"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += kWords[sequence.below(std::size(kWords))];
    }
    return out;
}

// The last digit of the index picks the kind, so 3,000 entries hold 300 of each. All entries draw
// from one sequence: one draw more or less in a case shifts the draws of the entries after it.
Value entry(Sequence& sequence, int index) {
    switch (index % 10) {
        case 0:
            return Value(words(sequence, 3));
        case 1:
            // Moves the draw from 0 .. 2^31 - 1 down to -2^30 .. 2^30 - 1, so negative integers
            // occur as well.
            return Value(static_cast<std::int64_t>(sequence.next()) - (std::int64_t{1} << 30));
        case 2:
            // Indices here end in 2, so the value alternates: 2 gives true, 12 false, 22 true.
            return Value(index % 20 == 2);
        case 3:
            return Value(
                foundation::Date::fromTimeIntervalSince1970(1.7e9 + static_cast<double>(sequence.below(1u << 24))));
        case 4: {
            Value::Array recent;
            for (int i = 0; i < 8; ++i) recent.push_back(Value(words(sequence, 2)));
            return Value(std::move(recent));
        }
        case 5:
            return Value(Value::Dictionary{{"amount", Value(static_cast<std::int64_t>(sequence.below(10000000)))},
                                           {"bank", Value(words(sequence, 1))},
                                           {"memo", Value(words(sequence, 6))},
                                           {"rate", Value(static_cast<double>(sequence.below(10000)) / 100)},
                                           {"when", Value(foundation::Date::fromTimeIntervalSince1970(1.7e9))}});
        case 6: {
            // A cached server answer kept as text.
            std::string json = "{\"items\":[";
            for (int i = 0; i < 20; ++i) {
                json +=
                    "{\"id\":" + std::to_string(sequence.below(100000)) + ",\"name\":\"" + words(sequence, 2) + "\"},";
            }
            // Each of the 20 items ends in a comma, so the empty object closes the list without a
            // trailing comma, which JSON does not allow.
            json += "{}]}";
            return Value(json);
        }
        case 7: {
            // 2,400 is a multiple of three, so Base64 makes exactly 3,200 characters of these
            // bytes, without padding.
            std::vector<std::uint8_t> bytes(2400);
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>(sequence.next());
            return Value(foundation::Data(std::move(bytes)));
        }
        case 8:
            // Most sevenths have no exact binary form, so the written text needs many digits to
            // read back as the same double.
            return Value(static_cast<double>(sequence.next()) / 7.0);
        default:
            return Value(words(sequence, 20));
    }
}

Value defaultsValue() {
    Sequence sequence;
    Value::Dictionary entries;
    for (int i = 0; i < 3000; ++i) {
        // The longest keys, such as QEVSetting.0000.preference, take 26 characters and the
        // terminator, well inside the buffer. The padded index makes every key distinct, so
        // emplace drops none. BM_DefaultsFileOpened looks up entry 0 by this exact form.
        char key[64];
        std::snprintf(key, sizeof key, "QEVSetting.%04d.%s", i, i % 2 ? "cache" : "preference");
        entries.emplace(key, entry(sequence, i));
    }
    return Value(std::move(entries));
}

struct DefaultsFile {
    DefaultsFile() {
        value = defaultsValue();
        xml = PropertyList::serialize(value);
        binary = PropertyList::serialize(value, PropertyList::Format::binary);
        path = std::filesystem::temp_directory_path() / "qev-bench-defaults.plist";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before UserDefaults opens the path.
        std::ofstream(path, std::ios::binary) << xml;
        // Dates keep whole seconds in XML; these are whole already.
        if (PropertyList::parse(xml) != value || PropertyList::parse(binary) != value) {
            std::fprintf(stderr, "bench_foundation: the defaults file does not read back as written\n");
            std::abort();
        }
    }
    Value value;
    std::string xml;
    std::string binary;
    std::filesystem::path path;
};

// Built on the first call and kept for the process. Each benchmark calls it before its loop, where
// the timer is not yet running, so building, writing and checking the file are not measured.
const DefaultsFile& defaultsFile() {
    static const DefaultsFile file;
    return file;
}

void BM_DefaultsFileParsed(benchmark::State& state) {
    const auto& file = defaultsFile();
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::parse(file.xml));
    state.counters["bytes"] = static_cast<double>(file.xml.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.xml.size()));
}
BENCHMARK(BM_DefaultsFileParsed)->Unit(benchmark::kMillisecond);

void BM_DefaultsFileParsedEntryByEntry(benchmark::State& state) {
    const auto& file = defaultsFile();
    for (auto _ : state) {
        std::vector<PropertyList::RefusedEntry> refused;
        benchmark::DoNotOptimize(PropertyList::parse(file.xml, refused));
    }
}
BENCHMARK(BM_DefaultsFileParsedEntryByEntry)->Unit(benchmark::kMillisecond);

void BM_DefaultsFileOpened(benchmark::State& state) {
    const auto& file = defaultsFile();
    for (auto _ : state) {
        // Opened anew and destroyed within each iteration, so both are timed. The lookup is timed
        // too: the figure includes reading the file whether the constructor or the first lookup
        // does it.
        foundation::UserDefaults defaults(file.path);
        benchmark::DoNotOptimize(defaults.objectForKey("QEVSetting.0000.preference"));
    }
}
BENCHMARK(BM_DefaultsFileOpened)->Unit(benchmark::kMillisecond);

void BM_DefaultsFileParsedBinary(benchmark::State& state) {
    const auto& file = defaultsFile();
    for (auto _ : state) benchmark::DoNotOptimize(PropertyList::parse(file.binary));
    state.counters["bytes"] = static_cast<double>(file.binary.size());
}
BENCHMARK(BM_DefaultsFileParsedBinary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
