#pragma once

#include <cstdint>

class ofAppGlutWindow;

// A real OpenGL context for drawing tests: one 720 x 616 toolkit window per test
// process, drawn into and read back from its back buffer.
namespace gltest {

constexpr int windowWidth = 720;
constexpr int windowHeight = 616;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// An X server resets when its last client leaves, and drops whoever connects meanwhile. Test
// processes come and go on the display they share: each waits until the display takes a
// connection of its own and holds it until the process ends, so that no reset can come
// between it and its windows. Call it before the first window; throws when the display
// takes no connection for half a minute.
void holdDisplay();

// Opens the window once (under the current DISPLAY) and makes its context current; the
// window's main-loop steps can then be driven one at a time.
ofAppGlutWindow& ensureWindow();
// A fresh 720 x 616 toolkit window for one test, so that its frame count and timing start
// afresh. It is kept until the process ends: the toolkit goes on reading the last window opened.
ofAppGlutWindow& openFreshWindow();
// Starts a frame as the main loop does: clears to white, pixel projection, default style.
void beginFrame();
// The pixel at window coordinates (x, y), origin top left, of the back buffer.
Rgba pixelAt(int x, int y);
// Number of pixels in the rectangle [x0, x1) x [y0, y1) that differ from white.
int countNonWhite(int x0, int y0, int x1, int y1);

bool isWhite(const Rgba& p);
// True when every channel is within tolerance of the given colour.
bool near(const Rgba& p, int r, int g, int b, int tolerance = 2);

}  // namespace gltest
