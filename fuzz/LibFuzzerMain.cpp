// The entry point libFuzzer calls: the one harness linked into this executable.
#include "Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Harness harness = fuzz::harnesses().begin()->second;
    harness(data, size);
    return 0;
}
