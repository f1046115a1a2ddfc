#pragma once

#include <chrono>

#include "ofClock.h"

// A clock that stands still until the test moves it, in place of the toolkit's clock for as
// long as it lives. Sleeping on it moves it to the moment slept for, at once.
class ManualClock : public ofClock {
public:
    ManualClock() { ofClock::use(this); }
    ~ManualClock() override { ofClock::use(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    time_point now() override { return moment; }
    void sleepUntil(time_point when) override {
        if (when > moment) moment = when;
    }

    void advance(double seconds) { moment += toDuration(seconds); }
    // Moves the clock to the given time after its start.
    void advanceTo(double seconds) { moment = start + toDuration(seconds); }

private:
    static duration toDuration(double seconds) {
        return std::chrono::duration_cast<duration>(std::chrono::duration<double>(seconds));
    }

    // Far enough from the clock's zero that nothing measured back from it goes negative.
    const time_point start = time_point(std::chrono::hours(1));
    time_point moment = start;
};
