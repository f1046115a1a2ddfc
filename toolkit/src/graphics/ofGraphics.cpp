/*
 * Immediate-mode OpenGL drawing in window pixels, with one module-wide style and background
 * colour. Colour setters clamp, store the result in currentStyle and set the OpenGL colour at
 * once; circles, rectangles and shapes read the fill mode at draw time. Vertices gathered between
 * ofBeginShape and ofEndShape are drawn as a line strip or loop, or filled through the GLU
 * tessellator with the odd winding rule, which splits concave and self-crossing outlines into
 * pieces OpenGL can fill.
 */
#include "ofGraphics.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace {
// The OpenGL colour, line width and blending are set as the style changes, so the two stay in step
// only through this file's setters.
ofStyle currentStyle;
ofColor background;

// Enough segments that a 20-pixel ball's rim looks round.
constexpr int circleResolution = 64;

using Vertex = std::array<GLdouble, 3>;
// Kept as doubles because the tessellator takes GLdouble pointers into these vertices; the vector
// must not grow while a polygon is being tessellated.
std::vector<Vertex> shapeVertices;
// Vertices the tessellator makes where a filled outline crosses itself.
std::deque<Vertex> tessellatorVertices;

// For example 300 becomes 255 and -5 becomes 0.
float clampComponent(int value) { return static_cast<float>(std::clamp(value, 0, 255)); }

void applyColour() {
    glColor4f(currentStyle.color.r / 255.0f, currentStyle.color.g / 255.0f, currentStyle.color.b / 255.0f,
              currentStyle.color.a / 255.0f);
}

void tessBegin(GLenum type) { glBegin(type); }
void tessVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }
void tessEnd() { glEnd(); }
// A deque keeps the addresses of earlier vertices valid on push_back, unlike a vector, and the
// pointer handed back must stay valid until gluTessEndPolygon; neighbours and weights are ignored
// because vertices carry only a position.
void tessCombine(const GLdouble coords[3], void* /*neighbours*/[4], const GLfloat /*weights*/[4], void** out) {
    tessellatorVertices.push_back({coords[0], coords[1], coords[2]});
    *out = tessellatorVertices.back().data();
}

// Made once on first use and kept for the process; the normal (0, 0, 1) matches vertices that all
// lie at z = 0.
GLUtesselator* tessellator() {
    static GLUtesselator* tess = [] {
        GLUtesselator* t = gluNewTess();
        gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tessBegin));
        gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tessVertex));
        gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tessEnd));
        gluTessCallback(t, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(tessCombine));
        gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessNormal(t, 0.0, 0.0, 1.0);
        return t;
    }();
    return tess;
}

// Each vertex's data pointer is its own coordinates, so tessVertex receives them directly;
// combined vertices are dropped only after gluTessEndPolygon, when no callback can use them.
void fillPolygon(const std::vector<Vertex>& vertices) {
    GLUtesselator* tess = tessellator();
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (const Vertex& v : vertices) {
        gluTessVertex(tess, const_cast<GLdouble*>(v.data()), const_cast<GLdouble*>(v.data()));
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    tessellatorVertices.clear();
}
}  // namespace

void ofBackground(int r, int g, int b) {
    background.r = clampComponent(r);
    background.g = clampComponent(g);
    background.b = clampComponent(b);
    background.a = 255.0f;
}

ofColor ofGetBackground() { return background; }

void ofClear() {
    glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, background.a / 255.0f);
    // The depth buffer is cleared too, as the window is opened with one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ofSetupScreen(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top edge 0 and bottom edge height make y grow downward: (0, 0) is the top-left pixel and
    // (width, height) the bottom-right corner.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// For example 0xFF8000 gives r 255, g 128, b 0; bits above the low 24 are ignored.
void ofSetColor(int hexColor) { ofSetColor((hexColor >> 16) & 0xFF, (hexColor >> 8) & 0xFF, hexColor & 0xFF); }

void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetColor(int r, int g, int b, int a) {
    currentStyle.color.r = clampComponent(r);
    currentStyle.color.g = clampComponent(g);
    currentStyle.color.b = clampComponent(b);
    currentStyle.color.a = clampComponent(a);
    applyColour();
}

ofStyle ofGetStyle() { return currentStyle; }

void ofFill() { currentStyle.bFill = true; }

void ofNoFill() { currentStyle.bFill = false; }

void ofSetLineWidth(float width) {
    currentStyle.lineWidth = width;
    glLineWidth(width);
}

void ofEnableAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    currentStyle.blendingEnabled = true;
}

void ofDisableAlphaBlending() {
    // The blend function is left as it was, so enabling again restores it.
    glDisable(GL_BLEND);
    currentStyle.blendingEnabled = false;
}

void ofCircle(float x, float y, float radius) {
    // 64 rim vertices; the fan from the first rim vertex covers the convex polygon, and the line
    // loop closes the outline back to it.
    glBegin(currentStyle.bFill ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
    for (int i = 0; i < circleResolution; ++i) {
        const double angle = 2.0 * M_PI * i / circleResolution;
        glVertex2d(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    glEnd();
}

void ofRect(float x, float y, float w, float h) {
    glBegin(currentStyle.bFill ? GL_QUADS : GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
}

void ofBeginShape() { shapeVertices.clear(); }

void ofVertex(float x, float y) { shapeVertices.push_back({x, y, 0.0}); }

void ofEndShape(bool close) {
    // Filled shapes are always closed and ignore close; fewer than three vertices draw nothing,
    // and the vertices are cleared in every case.
    if (currentStyle.bFill) {
        if (shapeVertices.size() >= 3) fillPolygon(shapeVertices);
    } else {
        glBegin(close ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (const Vertex& v : shapeVertices) glVertex2d(v[0], v[1]);
        glEnd();
    }
    shapeVertices.clear();
}
