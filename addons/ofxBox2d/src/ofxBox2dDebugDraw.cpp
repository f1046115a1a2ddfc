/*
 * Turns Box2D's debug callbacks into immediate-mode OpenGL. Each method scales metre coordinates
 * to pixels through toPixels and emits one glBegin/glEnd batch per outline or fill. Solid forms
 * draw twice: first a blended fill from beginSolidFill, then an unblended outline from
 * beginSolidOutline, so the order of those two calls sets the blending that remains. Circles are
 * approximated by sixteen computed points, shared between fill and outline.
 */
#include "ofxBox2dDebugDraw.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {
constexpr float pixelsPerMetre = 30.0f;
constexpr int circleSegments = 16;
// Length of the transform's axis lines, in metres.
constexpr float axisLength = 0.4f;

using CirclePoints = std::array<b2Vec2, circleSegments>;

// Every world coordinate passes through here; sizes already in pixels do not.
b2Vec2 toPixels(const b2Vec2& v) { return b2Vec2(pixelsPerMetre * v.x, pixelsPerMetre * v.y); }

void vertex(const b2Vec2& pixels) { glVertex2f(pixels.x, pixels.y); }

void polygon(GLenum mode, const b2Vec2* vertices, int32 vertexCount) {
    glBegin(mode);
    for (int32 i = 0; i < vertexCount; ++i) vertex(toPixels(vertices[i]));
    glEnd();
}

void points(GLenum mode, const CirclePoints& circle) {
    glBegin(mode);
    for (const b2Vec2& p : circle) vertex(p);
    glEnd();
}

// The angle is summed step by step in single precision, as the points were always made.
CirclePoints circlePoints(const b2Vec2& center, float radius) {
    const b2Vec2 c = toPixels(center);
    const float r = pixelsPerMetre * radius;
    // Sixteen steps of about 0.39 radians. The first point is at angle 0, straight right of the
    // centre, so a 0.5 metre circle's first point lies 15 pixels right of it.
    const float step = 2.0f * b2_pi / static_cast<float>(circleSegments);
    CirclePoints result;
    float theta = 0.0f;
    for (b2Vec2& p : result) {
        p.Set(c.x + r * cosf(theta), c.y + r * sinf(theta));
        theta += step;
    }
    return result;
}

// Solid forms: a half-bright, half-transparent fill under an opaque outline.
void beginSolidFill(const b2Color& color) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Example: colour (1, 0.6, 0.2) fills as (0.5, 0.3, 0.1) at half opacity.
    glColor4f(0.5f * color.r, 0.5f * color.g, 0.5f * color.b, 0.5f);
}

void beginSolidOutline(const b2Color& color) {
    glDisable(GL_BLEND);
    glColor4f(color.r, color.g, color.b, 1.0f);
}
}  // namespace

void ofxBox2dDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    glColor3f(color.r, color.g, color.b);
    // The line loop closes the last vertex back to the first.
    polygon(GL_LINE_LOOP, vertices, vertexCount);
}

void ofxBox2dDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    beginSolidFill(color);
    polygon(GL_TRIANGLE_FAN, vertices, vertexCount);
    beginSolidOutline(color);
    polygon(GL_LINE_LOOP, vertices, vertexCount);
}

void ofxBox2dDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    glColor3f(color.r, color.g, color.b);
    points(GL_LINE_LOOP, circlePoints(center, radius));
}

void ofxBox2dDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                        const b2Color& color) {
    // The points are built once and shared by the fill and the outline.
    const CirclePoints circle = circlePoints(center, radius);
    beginSolidFill(color);
    points(GL_TRIANGLE_FAN, circle);
    beginSolidOutline(color);
    points(GL_LINE_LOOP, circle);
    const b2Vec2 c = toPixels(center);
    const float r = pixelsPerMetre * radius;
    glBegin(GL_LINES);
    vertex(c);
    // r is already in pixels and axis is a unit direction, so the radius line ends on the rim.
    vertex(c + r * axis);
    glEnd();
}

void ofxBox2dDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    glColor3f(color.r, color.g, color.b);
    glBegin(GL_LINES);
    vertex(toPixels(p1));
    vertex(toPixels(p2));
    glEnd();
}

void ofxBox2dDebugDraw::DrawTransform(const b2Transform& xf) {
    const b2Vec2 p = toPixels(xf.p);
    // 0.4 metres gives 12-pixel axes, red for x and green for y.
    const float length = pixelsPerMetre * axisLength;
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    vertex(p);
    vertex(p + length * xf.q.GetXAxis());
    glColor3f(0.0f, 1.0f, 0.0f);
    vertex(p);
    vertex(p + length * xf.q.GetYAxis());
    glEnd();
}

void ofxBox2dDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    glColor3f(color.r, color.g, color.b);
    // The size is in pixels and is not scaled, and the point size stays set afterwards.
    glPointSize(size);
    glBegin(GL_POINTS);
    vertex(toPixels(p));
    glEnd();
}
