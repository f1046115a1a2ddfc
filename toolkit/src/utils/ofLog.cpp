/*
 * Keeps one global level and writes each message that reaches it to standard error.
 */
#include "ofLog.h"

#include <iostream>

namespace {
ofLogLevel currentLevel = OF_LOG_WARNING;

const char* levelName(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE: return "verbose";
        case OF_LOG_NOTICE: return "notice";
        case OF_LOG_WARNING: return "warning";
        case OF_LOG_ERROR: return "error";
        case OF_LOG_FATAL_ERROR: return "fatal";
        case OF_LOG_SILENT: break;
    }
    return "silent";
}
}  // namespace

void ofSetLogLevel(ofLogLevel level) { currentLevel = level; }

ofLogLevel ofGetLogLevel() { return currentLevel; }

void ofLog(ofLogLevel level, const std::string& message) {
    // Levels follow the enum order: at WARNING, ERROR and FATAL messages print and NOTICE does
    // not; a SILENT message never prints.
    if (level < currentLevel || level == OF_LOG_SILENT) return;
    std::cerr << "[" << levelName(level) << "] " << message << std::endl;
}
