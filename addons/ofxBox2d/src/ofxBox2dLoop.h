#pragma once

#include <vector>

#include "ofPoint.h"
#include "ofxBox2dBaseShape.h"

// A body with one closed chain of edges through a list of points in window pixels, the last
// point joined to the first. Loops are not drawn.
class ofxBox2dLoop : public ofxBox2dBaseShape {
public:
    void addVertex(float x, float y);
    // Replaces the body by one built from every point added so far; false, with no body, when
    // fewer than three distinct points remain.
    bool createShape(b2World* world, bool isFixed);

    // Points in pixels, in the order added; kept across builds.
    std::vector<ofPoint> vertices;
    // The points in metres that the last body was built over, in the order built.
    std::vector<b2Vec2> vertexArray;
};
