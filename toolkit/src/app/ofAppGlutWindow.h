#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "ofClock.h"
#include "ofEvents.h"

class ofBaseApp;

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

// The GLUT window and main loop. One window per process; its GLUT callbacks reach the
// instance that opened it. The steps of the loop are public so that they can be driven
// one at a time without entering the GLUT main loop.
class ofAppGlutWindow {
public:
    ofAppGlutWindow();

    // Opens a double-buffered window with an empty title at once; the OpenGL context
    // exists from here on. Mode 0 is windowed, 1 full screen, 2 game mode (also full screen).
    void setupOpenGL(int width, int height, int mode);

    // Installs the callbacks, runs setup and one update, then the GLUT main loop; never returns.
    void runAppViaInfiniteLoop(ofBaseApp* app);

    // Installs the callbacks and runs the application's setup and first update.
    void startApp(ofBaseApp* app);
    // Idle step: waits as the frame-rate cap asks, updates, requests a redisplay.
    void idleStep();
    // Display step: clears, sets the pixel projection, draws, swaps and times the frame.
    void displayStep();

    // Window-system input, as GLUT reports it.
    void mouseButton(int button, int state, int x, int y);
    void mouseMotion(int x, int y);
    void mousePassiveMotion(int x, int y);
    void keyDown(int key);
    void keyUp(int key);
    void reshape(int width, int height);

    int getWidth() const;
    int getHeight() const;
    void setWindowTitle(const std::string& title);
    void setFrameRate(float framesPerSecond);
    // Frames drawn per second over about the last second; 0 until the first frame.
    float getFrameRate() const { return frameRate; }
    double getLastFrameTime() const { return lastFrameTime; }
    int getFrameNum() const { return frameNum; }

private:
    using time_point = ofClock::time_point;

    void installCallbacks();
    // Records the mouse position for the application and makes the event's record.
    ofMouseEventArgs mouseSeen(int x, int y, int button);

    ofBaseApp* app = nullptr;
    bool windowOpen = false;
    int windowWidth = 0;
    int windowHeight = 0;

    float frameRateCap = 0.0f;  // 0: no cap
    time_point nextIdle;  // when the next idle step is due under the cap
    time_point lastFrameEnd;
    double lastFrameTime = 0.0;  // previous frame's duration; 0 until the first frame is drawn
    // The ends of the frames of about the last second, and the start of the first frame
    // while it is among them.
    std::deque<time_point> recentFrameEnds;
    float frameRate = 0.0f;
    int frameNum = 0;            // frames drawn so far
    int pressedButton = 0;       // GLUT's drag reports no button: the last one pressed
};
