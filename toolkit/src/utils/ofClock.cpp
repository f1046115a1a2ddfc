#include "ofClock.h"

#include <thread>

namespace {
class SteadyClock : public ofClock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(time_point when) override { std::this_thread::sleep_until(when); }
};

// Read during static initialisation too (the elapsed-time counter starts then).
ofClock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

ofClock* inUse = nullptr;  // null: the steady clock
}  // namespace

ofClock& ofClock::current() { return inUse != nullptr ? *inUse : steadyClock(); }

void ofClock::use(ofClock* clock) { inUse = clock; }
