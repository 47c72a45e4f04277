// Posting one notification to 100 observers; the fixed iteration count makes
// one run 100,000 posts (10,000,000 deliveries).

#include "Foundation/Notification.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace ZFoundation;

namespace {

// Measures how fast post() reaches a hundred observers. Each Counter counts its own calls, and the
// sum taken after the loop becomes the delivery rate.
class Counter : public Object {
    ZF_CLASS(Counter)
public:
    void heard(Notification*, void*) { ++calls; }
    uint64_t calls = 0;
};
ZF_DEFINE_ROOT_CLASS(Counter)

void BM_PostToHundredObservers(benchmark::State& state)
{
    Notification notification;
    std::vector<ObjPtr<Counter>> observers;
    for (int i = 0; i < 100; ++i) {
        observers.push_back(adopt(new Counter()));
        notification.addObserver<&Counter::heard>(observers.back().get());
    }
    for (auto _ : state)
        notification.post();
    uint64_t delivered = 0;
    for (auto& o : observers) {
        delivered += o->calls;
        // observers is declared after notification and so is destroyed first; removing each
        // counter here means no registration outlives it.
        notification.removeObserver(o.get());
    }
    // kIsRate divides the total by the measured time.
    state.counters["deliveries"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostToHundredObservers)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace
