/*
 * Copies a found blob into a tracked one, and draws its contour through the first pointCount
 * points as one shape, closed back to the start.
 */
#include "ofxCvTrackedBlob.h"

#include "ofGraphics.h"

ofxCvTrackedBlob::ofxCvTrackedBlob(const ofxCvBlob& blob) : ofxCvBlob(blob) {}

void ofxCvTrackedBlob::drawLine(bool box) const {
    ofBeginShape();
    for (int i = 0; i < pointCount; i++) {
        ofVertex(points[i].x, points[i].y);
    }
    ofEndShape(true);
    if (box) {
        ofSetColor(0xFF0099);
        ofNoFill();
        ofRect(boundingBox.x, boundingBox.y, boundingBox.width, boundingBox.height);
    }
}
