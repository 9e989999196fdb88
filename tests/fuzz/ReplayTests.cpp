#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"

// The fuzz harnesses, built by the normal test build, run over the committed
// corpus: every seed and every minimised input that ever found a fault. A
// fault that comes back crashes, trips a sanitizer or breaks a harness's
// check here, without a fuzzer.

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = QEV_FUZZ_CORPUS_DIR;

std::vector<fs::path> sortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(FuzzReplayTest, EveryHarnessHasACorpusAndEveryCorpusAHarness) {
    const auto& harnesses = fuzz::harnesses();
    EXPECT_FALSE(harnesses.empty());
    for (const auto& [name, harness] : harnesses) {
        EXPECT_TRUE(fs::is_directory(kCorpus / name) && !fs::is_empty(kCorpus / name)) << "no corpus for " << name;
    }
    for (const auto& folder : sortedEntries(kCorpus)) {
        EXPECT_TRUE(harnesses.count(folder.filename().string())) << "no harness for " << folder;
    }
}

TEST(FuzzReplayTest, EveryCommittedInputRunsCleanly) {
    for (const auto& [name, harness] : fuzz::harnesses()) {
        if (!fs::is_directory(kCorpus / name)) continue;
        for (const auto& file : sortedEntries(kCorpus / name)) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Exactly the input's size, as libFuzzer hands it over: a read
            // past the end is a heap overflow the sanitizer reports.
            const std::unique_ptr<std::uint8_t[]> exact(read.empty() ? nullptr : new std::uint8_t[read.size()]);
            if (exact) std::copy(read.begin(), read.end(), exact.get());
            harness(exact.get(), read.size());
        }
    }
}

}  // namespace
