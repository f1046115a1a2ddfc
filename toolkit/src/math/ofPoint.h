#pragma once

// A point (or 3-D position) of three floats; contour points and vertices use z = 0.
class ofPoint {
public:
    ofPoint(float px = 0.0f, float py = 0.0f, float pz = 0.0f) : x(px), y(py), z(pz) {}

    bool operator==(const ofPoint& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const ofPoint& other) const { return !(*this == other); }

    float x;
    float y;
    float z;
};
