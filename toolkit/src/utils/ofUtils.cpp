/*
 * Measures elapsed time from a start read off the current clock, and prefixes relative paths with
 * the data folder.
 */
#include "ofUtils.h"

#include <chrono>

#include "ofClock.h"

namespace {
ofClock::time_point startTime = ofClock::current().now();

const char* const dataPathPrefix = "../../../data/";
}  // namespace

float ofGetElapsedTimef() {
    return std::chrono::duration<float>(ofClock::current().now() - startTime).count();
}

void ofResetElapsedTimeCounter() { startTime = ofClock::current().now(); }

std::string ofToDataPath(const std::string& path) {
    // A leading slash marks an absolute path.
    if (!path.empty() && path[0] == '/') return path;
    return dataPathPrefix + path;
}
