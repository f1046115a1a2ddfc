#pragma once

#include <vector>

#include "ofPoint.h"

// Thins out a contour while keeping its shape within a distance tolerance.
class ofxContourUtil {
public:
    // Vertex reduction against the last point kept, then Douglas-Peucker over the reduced
    // points as an open polyline from the first point to the last. The output's contents
    // are replaced (z = 0); input and output may be the same list.
    void simplify(const std::vector<ofPoint>& contourIn, std::vector<ofPoint>& contourOut, float tolerance) const;
};
