#pragma once

#include <box2d/box2d.h>

// A shape that owns one body in a physics world, with the colour a drawable shape is drawn in.
// Shapes are destroyed as members or as arrays of their own type, never through a pointer to
// this base, so the destructor is not virtual.
class ofxBox2dBaseShape {
public:
    ofxBox2dBaseShape() = default;
    // Removes the body from its world. A shape whose world was deleted first must have its
    // body cleared before it is released: it then frees only its own memory.
    ~ofxBox2dBaseShape();

    // Two shapes must never own the same body.
    ofxBox2dBaseShape(const ofxBox2dBaseShape&) = delete;
    ofxBox2dBaseShape& operator=(const ofxBox2dBaseShape&) = delete;

    virtual void destroyShape();
    // Stored as given: the drawing clamps each component to 0..255.
    void setColour(int r, int g, int b, int a);

    b2World* world = nullptr;
    b2Body* body = nullptr;
    int alpha = 255;
    int red = 255;
    int green = 255;
    int blue = 255;
};
