/*
 * Keeps the process's one window and running application, and forwards the global query functions
 * to that window. ofSetupOpenGL must come before ofRunApp, because ofRunApp calls through the
 * window pointer without checking it; the getters return 0 while no window is set. The exit
 * handler, registered with atexit, closes every video player, runs the application's exit and the
 * exit event, then deletes the application.
 */
#include "ofAppRunner.h"

#include <cstdlib>

#include "ofAppGlutWindow.h"
#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofMath.h"
#include "ofUtils.h"
#include "ofVideoPlayer.h"

namespace {
ofAppGlutWindow* window = nullptr;
ofBaseApp* runningApp = nullptr;

// runningApp is cleared before anything else so a repeated call does nothing; the application is
// deleted here, so it must have been made with new.
void ofExitCallback() {
    if (runningApp == nullptr) return;
    ofBaseApp* app = runningApp;
    runningApp = nullptr;
    ofVideoPlayer::closeAll();
    app->exit();
    ofEventArgs args;
    ofNotifyEvent(ofEvents.exit, args);
    delete app;
}
}  // namespace

void ofSetupOpenGL(ofAppGlutWindow* glutWindow, int width, int height, int mode) {
    window = glutWindow;
    window->setupOpenGL(width, height, mode);
}

void ofRunApp(ofBaseApp* app) {
    runningApp = app;
    // The handler runs on any std::exit, including the one for the Escape key and GLUT's exit on
    // window close.
    std::atexit(ofExitCallback);
    ofSeedRandom();
    ofResetElapsedTimeCounter();
    window->runAppViaInfiniteLoop(app);
}

int ofGetWidth() { return window != nullptr ? window->getWidth() : 0; }

int ofGetHeight() { return window != nullptr ? window->getHeight() : 0; }

void ofSetWindowTitle(const std::string& title) {
    if (window != nullptr) window->setWindowTitle(title);
}

void ofSetFrameRate(int framesPerSecond) {
    if (window != nullptr) window->setFrameRate(static_cast<float>(framesPerSecond));
}

float ofGetFrameRate() { return window != nullptr ? window->getFrameRate() : 0.0f; }

double ofGetLastFrameTime() { return window != nullptr ? window->getLastFrameTime() : 0.0; }

int ofGetFrameNum() { return window != nullptr ? window->getFrameNum() : 0; }
