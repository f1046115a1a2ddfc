#include "GlTestWindow.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include "ofMain.h"

namespace gltest {

ofAppGlutWindow& ensureWindow() {
    static ofAppGlutWindow* window = nullptr;
    if (window == nullptr) {
        window = new ofAppGlutWindow;  // lives as long as the test process
        ofSetupOpenGL(window, windowWidth, windowHeight, OF_WINDOW);
    }
    return *window;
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
