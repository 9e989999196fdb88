// The example host. Until the UI toolkit exists it only proves that the
// platform's run loop works: it schedules a few steps on the main queue's
// virtual clock and reports them.
#include <cstdio>

#include "dispatch/MainQueue.h"

int main() {
    auto& main = dispatch::MainQueue::shared();
    main.useVirtualClock();
    main.asyncAfter(1.0, [] { std::puts("qev-host: one second of virtual time passed"); });
    main.async([] { std::puts("qev-host: main queue running"); });
    main.runUntilIdle();
    std::puts("qev-host: the module has no journey yet");
    return 0;
}
