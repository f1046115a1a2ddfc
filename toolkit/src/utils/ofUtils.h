#pragma once

#include <string>

// Seconds since the toolkit's clock was last reset (at start-up by ofRunApp).
float ofGetElapsedTimef();
void ofResetElapsedTimeCounter();

// Relative names are looked up under the data folder, "../../../data/" from the
// working directory; absolute names are returned as they are.
std::string ofToDataPath(const std::string& path);
