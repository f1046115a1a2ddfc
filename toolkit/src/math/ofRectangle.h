#pragma once

// An upright rectangle: left, top, width and height.
class ofRectangle {
public:
    ofRectangle(float px = 0.0f, float py = 0.0f, float w = 0.0f, float h = 0.0f)
        : x(px), y(py), width(w), height(h) {}

    float x;
    float y;
    float width;
    float height;
};
