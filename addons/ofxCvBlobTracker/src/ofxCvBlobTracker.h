#pragma once

#include <vector>

#include "ofxContourUtil.h"
#include "ofxCvBlob.h"
#include "ofxCvBlobListener.h"
#include "ofxCvTrackedBlob.h"

#include "ofxBox2dLoop.h"

// Follows the contour finder's blobs from frame to frame: stable ids, on, moved and off
// events, a history of earlier frames for the trails, and the physics strips.
class ofxCvBlobTracker {
public:
    ofxCvBlobTracker() = default;
    // Frees the strips without touching their bodies: the application's physics world,
    // which holds them, is deleted before the tracker.
    ~ofxCvBlobTracker();
    // The tracker owns its strips; copies would free them twice.
    ofxCvBlobTracker(const ofxCvBlobTracker&) = delete;
    ofxCvBlobTracker& operator=(const ofxCvBlobTracker&) = delete;

    void setListener(ofxCvBlobListener* newListener);

    // Files the previous list in the history, scales the new blobs into window pixels,
    // matches them to the previous list and raises the events.
    void trackBlobs(const std::vector<ofxCvBlob>& blobs);
    // Depth-first search for complete assignments from blob start on.
    void permute(int start);

    // n >= 0: the newest n lists; n < 0: the one list -n places before the newest.
    // Everything is moved by (x, y).
    void drawHistory(int n, float x, float y);

    // Replaces the strips of the last call by one static loop per current blob (at most
    // 30), every point moved by (dx, dy); without current blobs the strips stay as they are.
    void createStrips(float dx, float dy);

    void doBlobOn(const ofxCvTrackedBlob& blob);
    void doBlobMoved(const ofxCvTrackedBlob& blob);
    void doBlobOff(const ofxCvTrackedBlob& blob);
    // How many current entries have an id smaller than id.
    int findOrder(int id) const;

    std::vector<ofxCvTrackedBlob> currentBlobs;  // this frame's blobs, then the ghosts kept
    ofxBox2dLoop* strips = nullptr;              // one strip per current blob, made as a whole
    int stripCount = 0;                          // number of entries of strips
    int scaleFactor = 1;                         // analysis pixels to window pixels
    ofxContourUtil contourUtil;
    int historyLength = 60;                      // at most historyLength - 1 lists are kept
    bool fillTrails = false;
    bool drawBoxes = false;
    int alphaNewest = 255;
    int alphaOldest = 255;
    int trailColour = 0x00FFFF;
    float simplifyTolerance = 1.0f;              // strips are simplified only above 1
    b2World* world = nullptr;                    // the strips' world, borrowed
    int nextId = 1;
    int spareIds = 0;                            // blobs of this frame that may be declared new
    int candidateLimit = 0;                      // set by trackBlobs before every search
    ofxCvBlobListener* listener = nullptr;       // borrowed; events print without one
    int maxMatchDistance = 150;
    int ghostFrames = 2;
    float minMoveDistance = 2.0f;
    std::vector<std::vector<int>> assignments;   // complete assignments, in search order
    std::vector<int> currentAssignment;          // previous index per blob, -1 for a new blob
    std::vector<std::vector<ofxCvTrackedBlob>> history;  // earlier current lists, oldest first
};
