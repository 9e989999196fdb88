#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// One harness per parser that takes outside input. The same function runs
// under libFuzzer (one executable per harness, fuzz/CMakeLists.txt) and in
// the normal test build, which replays the committed corpus through it
// (tests/fuzz/).
//
// A harness returns normally for any input the parser handles, whether it
// accepts or refuses it. It lets through every exception the parser does not
// document, and stops the process (fuzz::check) when a property that must
// hold does not: both are findings.

namespace fuzz {

using Harness = void (*)(const std::uint8_t* data, std::size_t size);

// Every harness linked into the executable, by name.
const std::map<std::string, Harness>& harnesses();

struct HarnessRegistration {
    HarnessRegistration(const char* name, Harness harness);
};

// Prints `what` and aborts when `condition` is false.
void check(bool condition, const char* what);

// Sends the foundation logger's lines nowhere: the fuzzer runs a parser
// millions of times, and the replay is judged by its checks, not its output.
void silenceLogger();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The fuzzer's bytes read one at a time, for harnesses that build their
// input from choices rather than take it as it is. Past the end every byte
// reads as 0, so a builder always finishes; `done` tells it when to stop
// starting new pieces.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[next() % N];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz

#define QEV_FUZZ_HARNESS(name)                                                       \
    static void name##Harness(const std::uint8_t* data, std::size_t size);           \
    static const fuzz::HarnessRegistration name##Registration(#name, name##Harness); \
    static void name##Harness(const std::uint8_t* data, std::size_t size)
