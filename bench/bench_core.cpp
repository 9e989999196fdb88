// Reading server answers: the JSON serializer over an answer the module
// gets, over answers at the value bound, and over bodies within the
// client's 64 MiB that it refuses once the bound is passed. Each figure
// includes the serializer's copy of the body for its preprocessor.
//
//   cmake --build build/bench --target bench_core && build/bench/bench/bench_core

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Manager/Communication/HTTPClientError.h"
#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"
#include "foundation/Data.h"

namespace {

// `count` copies of `element` between `open` and `close`, separated by
// commas; "#" in the element stands for its index.
std::optional<foundation::Data> benchJSONList(char open, std::size_t count, std::string_view element, char close) {
    std::string text(1, open);
    text.reserve(count * (element.size() + 8) + 2);
    const std::size_t mark = element.find('#');
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        if (mark == std::string_view::npos) {
            text += element;
        } else {
            text += element.substr(0, mark);
            text += std::to_string(i);
            text += element.substr(mark + 1);
        }
    }
    text += close;
    return foundation::Data::fromString(text);
}

void serializeAnswer(benchmark::State& state, const std::optional<foundation::Data>& body) {
    const qev::QEVJSONResponseSerializer serializer;
    const qev::HTTPURLResponse response("https://api.example/api/users/me", 200);
    std::size_t refused = 0;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(serializer.serialize(std::nullopt, response, body, nullptr));
        } catch (const qev::HTTPClientError&) {
            ++refused;
        }
    }
    state.counters["refused"] = static_cast<double>(refused) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body->size()));
}

void BM_SerializeUserRecord(benchmark::State& state) {
    serializeAnswer(state, foundation::Data::fromString(R"({"id":42})"));
}
BENCHMARK(BM_SerializeUserRecord);

// 99,999 zeros and their list: the bound exactly.
void BM_SerializeListAtTheBound(benchmark::State& state) {
    serializeAnswer(state, benchJSONList('[', qev::QEVJSONResponseSerializer::maximumValues - 1, "0", ']'));
}
BENCHMARK(BM_SerializeListAtTheBound)->Unit(benchmark::kMillisecond);

// 19,999 records of two members: five keys and values each, the list one.
void BM_SerializeRecordsAtTheBound(benchmark::State& state) {
    serializeAnswer(state, benchJSONList('[', qev::QEVJSONResponseSerializer::maximumValues / 5 - 1,
                                         R"({"id":#,"name":"n#"})", ']'));
}
BENCHMARK(BM_SerializeRecordsAtTheBound)->Unit(benchmark::kMillisecond);

void BM_RefuseRecords(benchmark::State& state) {
    serializeAnswer(state,
                    benchJSONList('[', static_cast<std::size_t>(state.range(0)), R"({"id":#,"name":"n#"})", ']'));
}
BENCHMARK(BM_RefuseRecords)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_Refuse60MBOfEmptyObjects(benchmark::State& state) {
    serializeAnswer(state, benchJSONList('[', (60u << 20) / 3, "{}", ']'));
}
BENCHMARK(BM_Refuse60MBOfEmptyObjects)->Unit(benchmark::kMillisecond);

}  // namespace
