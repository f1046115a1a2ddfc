#pragma once

#include <vector>

#include "ofPoint.h"
#include "ofxCvBlob.h"

// A blob as the tracker keeps it: a plain value, copied with its lists between the
// current list, the history and the ghosts carried over.
class ofxCvTrackedBlob : public ofxCvBlob {
public:
    // Takes every field of the blob as it is; the tracker scales afterwards.
    explicit ofxCvTrackedBlob(const ofxCvBlob& blob);

    // The closed contour in the current colour and fill mode; with box, also the
    // bounding box as an outline in 0xFF0099, left as the current colour and mode.
    void drawLine(bool box) const;

    int id = -1;                 // -1 until the tracker hands one out
    ofPoint step;                // centroid moved since the previous frame
    ofPoint travel;              // steps summed since the last moved event
    bool ghost = false;          // kept although no blob of the new frame continued it
    int ghostFramesLeft = 0;
    std::vector<float> distances;  // centroid distance to each blob of the previous frame
    std::vector<int> nearest;      // previous frame's positions, nearest first
};
