#pragma once

#include "ofxCvTrackedBlob.h"

namespace gltest {

// A square contour from (left, top) to (left + size, top + size) on pixel centres, so that
// each edge of a one-pixel outline covers exactly one row or column of pixels; its
// bounding box lies margin pixels outside it.
inline ofxCvTrackedBlob squareAt(int left, int top, int size, int margin = 0) {
    ofxCvBlob blob;
    const float l = left + 0.5f, t = top + 0.5f, s = static_cast<float>(size);
    blob.points = {ofPoint(l, t), ofPoint(l + s, t), ofPoint(l + s, t + s), ofPoint(l, t + s)};
    blob.pointCount = 4;
    blob.boundingBox = ofRectangle(l - margin, t - margin, s + 2 * margin, s + 2 * margin);
    blob.centroid = ofPoint(l + s / 2, t + s / 2);
    return ofxCvTrackedBlob(blob);
}

}  // namespace gltest
