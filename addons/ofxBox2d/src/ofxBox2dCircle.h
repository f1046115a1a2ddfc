#pragma once

#include <functional>

#include "ofxBox2dBaseShape.h"

// A body with one circle fixture, made from a centre and a radius in window pixels and drawn
// as a disc at the body's position.
class ofxBox2dCircle : public ofxBox2dBaseShape {
public:
    void createShape(b2World* world, float x, float y, float r, bool isFixed);
    virtual void draw();

    // Radius in pixels given to the last createShape; drawing takes the body's own circle.
    float radius = 0.0f;

protected:
    // Without a body does nothing. Otherwise runs the steps translated to the body's position
    // (its angle left out) with the radius of its circle in pixels; blending is on around them
    // while alpha is below 255, and the drawing colour is saved before and restored after.
    void drawAtBody(const std::function<void(float radiusInPixels)>& steps);
};
