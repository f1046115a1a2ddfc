/*
 * Gives drawing tests a real GL context and reads their results back from its back buffer.
 * holdDisplay keeps one X connection open for the process before any window exists. ensureWindow
 * creates one shared window lazily, openFreshWindow adds another per test, and beginFrame resets
 * drawing state before a test draws. The read helpers first wait for pending GL work, then convert
 * top-left window coordinates to GL's bottom-left rows.
 */
#include "GlTestWindow.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ofMain.h"

namespace gltest {

void holdDisplay() {
    static Display* held = nullptr;
    const char* name = std::getenv("DISPLAY");
    // With no DISPLAY it returns without throwing, leaving the error to the window toolkit; a
    // second call keeps the first connection.
    if (held != nullptr || name == nullptr || *name == '\0') return;  // the toolkit says what is missing
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((held = XOpenDisplay(nullptr)) == nullptr) {
        if (std::chrono::steady_clock::now() >= end) {
            throw std::runtime_error(std::string("the display ") + name + " takes no connection");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ofAppGlutWindow& ensureWindow() {
    static ofAppGlutWindow* window = nullptr;
    if (window == nullptr) {
        holdDisplay();
        window = new ofAppGlutWindow;  // lives as long as the test process
        ofSetupOpenGL(window, windowWidth, windowHeight, OF_WINDOW);
    }
    return *window;
}

ofAppGlutWindow& openFreshWindow() {
    // A deque keeps earlier windows at their addresses when another is appended.
    static std::deque<ofAppGlutWindow> windows;
    holdDisplay();
    windows.emplace_back();
    ofSetupOpenGL(&windows.back(), windowWidth, windowHeight, OF_WINDOW);
    return windows.back();
}

void beginFrame() {
    ensureWindow();
    ofBackground(255, 255, 255);
    ofClear();
    ofSetupScreen(windowWidth, windowHeight);
    ofDisableAlphaBlending();
    ofFill();
    ofSetLineWidth(1);
    ofSetColor(255, 255, 255, 255);
}

Rgba pixelAt(int x, int y) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Rgba p{};
    // Rows are flipped: y 0 reads GL row 615, and y 615 reads row 0.
    glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

int countNonWhite(int x0, int y0, int x1, int y1) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<Rgba> pixels(static_cast<std::size_t>(w) * h);
    // The block starts at GL row windowHeight - y1, which covers window rows y0 to y1 - 1; row
    // order does not matter for a count.
    glReadPixels(x0, windowHeight - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (const Rgba& p : pixels) count += isWhite(p) ? 0 : 1;
    return count;
}

bool isWhite(const Rgba& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

bool near(const Rgba& p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

}  // namespace gltest
