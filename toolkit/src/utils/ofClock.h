#pragma once

#include <chrono>

// The one clock the toolkit reads: the frame timing and frame-rate cap of the main loop,
// movie playback and ofGetElapsedTimef. It is the steady clock unless a test has put a
// clock of its own in its place, so that time there passes only as the test says.
class ofClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;

    virtual ~ofClock() = default;
    virtual time_point now() = 0;
    virtual void sleepUntil(time_point when) = 0;

    // The clock in use.
    static ofClock& current();
    // Makes the given clock the one in use; a null pointer puts the steady clock back.
    static void use(ofClock* clock);
};
