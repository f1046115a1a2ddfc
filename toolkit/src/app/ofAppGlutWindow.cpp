#include "ofAppGlutWindow.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <unistd.h>

#include <cstdlib>

#include "ofBaseApp.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"

namespace {
// GLUT callbacks carry no user pointer: they reach the one open window through this.
ofAppGlutWindow* current = nullptr;

constexpr int escapeKey = 27;
// The frame rate is averaged over this long.
constexpr std::chrono::seconds frameRateWindow(1);
// Special keys arrive apart from characters; they are passed on above the character range.
constexpr int specialKeyOffset = 256;

// GLUT leaves the window without a class or owner: set both so that window managers and
// tools can find the program's window.
void identifyWindow() {
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) return;
    XClassHint hint;
    hint.res_name = program_invocation_short_name;
    hint.res_class = program_invocation_short_name;
    XSetClassHint(display, window, &hint);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);
}

void onDisplay() { current->displayStep(); }
void onIdle() { current->idleStep(); }
void onMouse(int button, int state, int x, int y) { current->mouseButton(button, state, x, y); }
void onMotion(int x, int y) { current->mouseMotion(x, y); }
void onPassiveMotion(int x, int y) { current->mousePassiveMotion(x, y); }
void onKeyboard(unsigned char key, int, int) { current->keyDown(key); }
void onKeyboardUp(unsigned char key, int, int) { current->keyUp(key); }
void onSpecial(int key, int, int) { current->keyDown(key + specialKeyOffset); }
void onSpecialUp(int key, int, int) { current->keyUp(key + specialKeyOffset); }
void onReshape(int width, int height) { current->reshape(width, height); }
}  // namespace

ofAppGlutWindow::ofAppGlutWindow() : nextIdle(ofClock::current().now()), lastFrameEnd(nextIdle) {}

void ofAppGlutWindow::setupOpenGL(int width, int height, int mode) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        ofLog(OF_LOG_FATAL_ERROR, "cannot open a window: no X display (DISPLAY is not set)");
        std::exit(1);
    }
    if (glutGet(GLUT_INIT_STATE) == 0) {
        int argc = 1;
        char* argv[] = {program_invocation_short_name, nullptr};
        glutInit(&argc, argv);
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_EXIT);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    // GLUT's default position (-1, -1) leaves the window's first row and column off
    // screen on a display without a window manager.
    glutInitWindowPosition(0, 0);
    glutCreateWindow("");
    identifyWindow();
    if (mode == OF_FULLSCREEN || mode == OF_GAME_MODE) glutFullScreen();
    windowWidth = width;
    windowHeight = height;
    windowOpen = true;
    current = this;
}

void ofAppGlutWindow::installCallbacks() {
    current = this;
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutKeyboardFunc(onKeyboard);
    glutKeyboardUpFunc(onKeyboardUp);
    glutSpecialFunc(onSpecial);
    glutSpecialUpFunc(onSpecialUp);
    glutReshapeFunc(onReshape);
}

void ofAppGlutWindow::runAppViaInfiniteLoop(ofBaseApp* application) {
    startApp(application);
    glutMainLoop();
}

void ofAppGlutWindow::startApp(ofBaseApp* application) {
    app = application;
    if (windowOpen) installCallbacks();
    app->setup();
    app->update();
    ofEventArgs args;
    ofNotifyEvent(ofEvents.setup, args);
    ofNotifyEvent(ofEvents.update, args);
    nextIdle = ofClock::current().now();
    lastFrameEnd = nextIdle;
}

void ofAppGlutWindow::idleStep() {
    if (frameRateCap > 0.0f) {
        const auto period = std::chrono::duration_cast<ofClock::duration>(std::chrono::duration<double>(1.0 / frameRateCap));
        // Keep to the schedule rather than to the last wake-up, so that oversleeping does not
        // add up; after a stall of more than a frame the schedule starts afresh.
        nextIdle += period;
        const time_point now = ofClock::current().now();
        if (nextIdle + period < now) nextIdle = now;
        ofClock::current().sleepUntil(nextIdle);
    }
    app->update();
    ofEventArgs args;
    ofNotifyEvent(ofEvents.update, args);
    if (windowOpen) glutPostRedisplay();
}

void ofAppGlutWindow::displayStep() {
    ofClear();
    ofSetupScreen(getWidth(), getHeight());
    app->draw();
    ofEventArgs args;
    ofNotifyEvent(ofEvents.draw, args);
    if (windowOpen) glutSwapBuffers();

    const time_point now = ofClock::current().now();
    lastFrameTime = std::chrono::duration<double>(now - lastFrameEnd).count();
    if (frameNum == 0) recentFrameEnds.assign(1, lastFrameEnd);
    lastFrameEnd = now;
    ++frameNum;

    // The rate over a whole second of frames, not over the last few: frames with a new
    // movie frame run long and the ones after them short, and a short average read just
    // after the short ones runs fast.
    recentFrameEnds.push_back(now);
    while (recentFrameEnds.size() > 2 && now - recentFrameEnds[1] >= frameRateWindow) recentFrameEnds.pop_front();
    const double span = std::chrono::duration<double>(now - recentFrameEnds.front()).count();
    frameRate = span > 0.0 ? static_cast<float>(static_cast<double>(recentFrameEnds.size() - 1) / span) : 0.0f;
}

ofMouseEventArgs ofAppGlutWindow::mouseSeen(int x, int y, int button) {
    app->mouseX = x;
    app->mouseY = y;
    ofMouseEventArgs args;
    args.x = x;
    args.y = y;
    args.button = button;
    return args;
}

// Mouse input counts only once something has been shown: until the first frame is drawn
// it is dropped.

void ofAppGlutWindow::mouseButton(int button, int state, int x, int y) {
    if (frameNum == 0) return;
    ofMouseEventArgs args = mouseSeen(x, y, button);
    if (state == GLUT_DOWN) {
        pressedButton = button;
        app->mousePressed(x, y, button);
        ofNotifyEvent(ofEvents.mousePressed, args);
    } else {
        app->mouseReleased(x, y, button);
        app->mouseReleased();
        ofNotifyEvent(ofEvents.mouseReleased, args);
    }
}

void ofAppGlutWindow::mouseMotion(int x, int y) {
    if (frameNum == 0) return;
    ofMouseEventArgs args = mouseSeen(x, y, pressedButton);
    app->mouseDragged(x, y, args.button);
    ofNotifyEvent(ofEvents.mouseDragged, args);
}

void ofAppGlutWindow::mousePassiveMotion(int x, int y) {
    if (frameNum == 0) return;
    ofMouseEventArgs args = mouseSeen(x, y, 0);
    app->mouseMoved(x, y);
    ofNotifyEvent(ofEvents.mouseMoved, args);
}

void ofAppGlutWindow::keyDown(int key) {
    app->keyPressed(key);
    ofKeyEventArgs args;
    args.key = key;
    ofNotifyEvent(ofEvents.keyPressed, args);
    if (key == escapeKey) std::exit(0);
}

void ofAppGlutWindow::keyUp(int key) {
    app->keyReleased(key);
    ofKeyEventArgs args;
    args.key = key;
    ofNotifyEvent(ofEvents.keyReleased, args);
}

void ofAppGlutWindow::reshape(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    if (app != nullptr) app->windowResized(width, height);
}

int ofAppGlutWindow::getWidth() const { return windowWidth; }

int ofAppGlutWindow::getHeight() const { return windowHeight; }

void ofAppGlutWindow::setWindowTitle(const std::string& title) {
    if (windowOpen) glutSetWindowTitle(title.c_str());
}

void ofAppGlutWindow::setFrameRate(float framesPerSecond) { frameRateCap = framesPerSecond > 0.0f ? framesPerSecond : 0.0f; }
