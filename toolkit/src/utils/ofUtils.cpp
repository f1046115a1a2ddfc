#include "ofUtils.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point startTime = Clock::now();

const char* const dataPathPrefix = "../../../data/";
}  // namespace

float ofGetElapsedTimef() {
    return std::chrono::duration<float>(Clock::now() - startTime).count();
}

void ofResetElapsedTimeCounter() { startTime = Clock::now(); }

std::string ofToDataPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return dataPathPrefix + path;
}
