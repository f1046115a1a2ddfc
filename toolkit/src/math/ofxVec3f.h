#pragma once

#include "ofPoint.h"

// A 3-D vector of floats with the arithmetic the geometry code needs.
// Every operation works in single precision.
class ofxVec3f {
public:
    ofxVec3f(float px = 0.0f, float py = 0.0f, float pz = 0.0f) : x(px), y(py), z(pz) {}
    explicit ofxVec3f(const ofPoint& p) : x(p.x), y(p.y), z(p.z) {}

    ofxVec3f operator+(const ofxVec3f& v) const { return ofxVec3f(x + v.x, y + v.y, z + v.z); }
    ofxVec3f operator-(const ofxVec3f& v) const { return ofxVec3f(x - v.x, y - v.y, z - v.z); }
    ofxVec3f operator*(float f) const { return ofxVec3f(x * f, y * f, z * f); }

    // Summed as x products plus y products, then plus z products.
    float dot(const ofxVec3f& v) const { return x * v.x + y * v.y + z * v.z; }

    float x;
    float y;
    float z;
};

inline ofxVec3f operator*(float f, const ofxVec3f& v) { return v * f; }
