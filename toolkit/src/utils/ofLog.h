#pragma once

#include <string>

enum ofLogLevel {
    OF_LOG_VERBOSE,
    OF_LOG_NOTICE,
    OF_LOG_WARNING,
    OF_LOG_ERROR,
    OF_LOG_FATAL_ERROR,
    OF_LOG_SILENT
};

// Messages below this level are dropped; the default is OF_LOG_WARNING.
void ofSetLogLevel(ofLogLevel level);
ofLogLevel ofGetLogLevel();

// Writes one line "[level] message" to standard error when the level passes.
void ofLog(ofLogLevel level, const std::string& message);
