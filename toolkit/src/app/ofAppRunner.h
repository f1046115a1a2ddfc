#pragma once

#include <string>

class ofAppGlutWindow;
class ofBaseApp;

// Opens the window at once (mode 0 windowed, 1 full screen, 2 game mode).
void ofSetupOpenGL(ofAppGlutWindow* window, int width, int height, int mode);
// Takes over the application and runs it: registers the exit handler, seeds the random
// generator, resets the clock, runs setup and one update, then the main loop. Never returns.
void ofRunApp(ofBaseApp* app);

int ofGetWidth();
int ofGetHeight();
void ofSetWindowTitle(const std::string& title);
// Caps the main loop's rate: the idle step sleeps as long as the cap asks.
void ofSetFrameRate(int framesPerSecond);
// Smoothed frames per second.
float ofGetFrameRate();
// The previous frame's duration in seconds; 0 before the first frame has been drawn.
double ofGetLastFrameTime();
int ofGetFrameNum();
