#pragma once

#include <box2d/box2d.h>

// Draws a physics world's debug data with immediate-mode OpenGL, in window pixels at 30
// pixels per metre. It keeps no state and restores none: the colour it leaves is the last
// one it set, and blending is off after a solid form.
class ofxBox2dDebugDraw : public b2Draw {
public:
    ~ofxBox2dDebugDraw() override = default;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
};
