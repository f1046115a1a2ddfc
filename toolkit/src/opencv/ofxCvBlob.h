#pragma once

#include <vector>

#include "ofPoint.h"
#include "ofRectangle.h"

// One outer contour found by the contour finder, in pixels of the analysed image.
class ofxCvBlob {
public:
    float area = 0.0f;           // absolute enclosed area
    float perimeter = 0.0f;      // length of the closed contour
    ofRectangle boundingBox;     // upright, whole pixels
    ofPoint centroid;            // centre of the enclosed area, z = 0
    bool isHole = false;
    std::vector<ofPoint> points; // the contour's points in the finder's order, z = 0
    int pointCount = 0;          // number of entries of points
};
