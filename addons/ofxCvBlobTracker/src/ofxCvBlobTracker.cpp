/*
 * Tracks blobs from frame to frame by matching each new blob to a previous one through a bounded
 * search over assignments, then raises on, moved and off events. trackBlobs moves the current list
 * into history and scales the new blobs. It builds each blob's sorted distance table, lets permute
 * enumerate assignments and keeps the one with the least summed distance; matched blobs inherit
 * the previous id and the accumulated travel. Vanished blobs can linger as ghosts carried in the
 * current list. createStrips turns current outlines into static Box2D loops, and drawHistory draws
 * past frames with an alpha ramp.
 */
#include "ofxCvBlobTracker.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ofGraphics.h"

namespace {

// Ids run 1 .. 65534, then 0; 65535 is never handed out.
constexpr int idLimit = 65535;
// An assignment whose summed distance reaches this is never chosen.
constexpr float errorBound = 99999.0f;
// Ten blobs a frame and two frames of ghosts fit.
constexpr int stripLimit = 30;

using ListenerOperation = void (ofxCvBlobListener::*)(int, int, int, int);

// Without a listener the event only prints its text and the blob id. Otherwise the listener's
// operation gets the centroid truncated toward zero, the id, and the order from findOrder, counted
// over currentBlobs as it stands at that moment.
void raiseEvent(const ofxCvBlobTracker& tracker, const ofxCvTrackedBlob& blob, ListenerOperation operation,
                const char* text) {
    if (tracker.listener == nullptr) {
        std::cout << text << blob.id << std::endl;
        return;
    }
    (tracker.listener->*operation)(static_cast<int>(blob.centroid.x), static_cast<int>(blob.centroid.y), blob.id,
                                   tracker.findOrder(blob.id));
}

// Moves a blob from analysis pixels to output pixels. Positions and sizes scale by s and the area
// by s squared, so s = 2 turns an area of 50 into 200.
void scaleBlob(ofxCvTrackedBlob& blob, float s) {
    for (int i = 0; i < blob.pointCount; i++) {
        blob.points[i].x *= s;
        blob.points[i].y *= s;
        blob.points[i].z *= s;
    }
    blob.centroid.x *= s;
    blob.centroid.y *= s;
    blob.boundingBox.x *= s;
    blob.boundingBox.y *= s;
    blob.boundingBox.width *= s;
    blob.boundingBox.height *= s;
    blob.area *= s * s;  // the perimeter stays in analysis pixels
}

// Distances from blob to every previous blob, and the previous positions nearest first;
// the bubble sort keeps the lower position first among equal distances.
void fillDistanceTable(ofxCvTrackedBlob& blob, const std::vector<ofxCvTrackedBlob>& previous) {
    const int prev = static_cast<int>(previous.size());
    blob.distances.clear();
    blob.nearest.clear();
    for (int j = 0; j < prev; j++) {
        const float dx = blob.centroid.x - previous[j].centroid.x;
        const float dy = blob.centroid.y - previous[j].centroid.y;
        blob.distances.push_back(std::sqrt(dx * dx + dy * dy));
        blob.nearest.push_back(j);
    }
    // Example: distances 5, 3, 5 sort to nearest 1, 0, 2.
    for (int pass = 0; pass < prev; pass++) {
        for (int k = 0; k < prev - 1 - pass; k++) {
            if (blob.distances[blob.nearest[k]] > blob.distances[blob.nearest[k + 1]]) {
                std::swap(blob.nearest[k], blob.nearest[k + 1]);
            }
        }
    }
}

// Fewer candidates per blob as the frame holds more blobs, so the search stays small.
int candidatesFor(int cur, int prev) {
    // For example, five current blobs and two previous give min(3, 2) = 2 candidates each; more
    // than ten current blobs try only the nearest.
    int limit = 1;
    if (cur <= 4) {
        limit = 4;
    } else if (cur <= 6) {
        limit = 3;
    } else if (cur <= 10) {
        limit = 2;
    }
    return std::min(limit, prev);
}

float assignmentError(const std::vector<int>& assignment, const std::vector<ofxCvTrackedBlob>& blobs) {
    float error = 0.0f;
    for (std::size_t i = 0; i < assignment.size(); i++) {
        // Unmatched blobs, marked -1, add nothing, so the error is the summed centroid distance of
        // the matches only.
        if (assignment[i] != -1) error += blobs[i].distances[assignment[i]];
    }
    return error;
}

float length(const ofPoint& p) { return std::sqrt(p.x * p.x + p.y * p.y); }

}  // namespace

void ofxCvBlobTracker::setListener(ofxCvBlobListener* newListener) { listener = newListener; }

void ofxCvBlobTracker::doBlobOn(const ofxCvTrackedBlob& blob) {
    raiseEvent(*this, blob, &ofxCvBlobListener::blobOn, "doBlobOn() event for blob: ");
}

void ofxCvBlobTracker::doBlobMoved(const ofxCvTrackedBlob& blob) {
    raiseEvent(*this, blob, &ofxCvBlobListener::blobMoved, "doBlobMoved() event for blob: ");
}

void ofxCvBlobTracker::doBlobOff(const ofxCvTrackedBlob& blob) {
    raiseEvent(*this, blob, &ofxCvBlobListener::blobOff, "doBlobOff() event for blob: ");
}

int ofxCvBlobTracker::findOrder(int id) const {
    // A blob's own id is not counted, so the smallest id gets order 0.
    int order = 0;
    for (const ofxCvTrackedBlob& blob : currentBlobs) {
        if (blob.id < id) order++;
    }
    return order;
}

void ofxCvBlobTracker::trackBlobs(const std::vector<ofxCvBlob>& blobs) {
    history.push_back(currentBlobs);
    // History holds at most historyLength - 1 past frames: with historyLength 10, pushing a tenth
    // frame drops the oldest.
    if (static_cast<int>(history.size()) > historyLength - 1) history.erase(history.begin());

    currentBlobs.clear();
    // The distances below, and their comparisons with maxMatchDistance and minMoveDistance, are in
    // these scaled units.
    const float s = static_cast<float>(scaleFactor);
    for (const ofxCvBlob& blob : blobs) {
        currentBlobs.emplace_back(blob);
        scaleBlob(currentBlobs.back(), s);
    }

    // Read in place: this call's ghost marks are written into it.
    std::vector<ofxCvTrackedBlob>& previous = history.back();
    const int cur = static_cast<int>(currentBlobs.size());
    const int prev = static_cast<int>(previous.size());

    if (cur > 0) {
        for (ofxCvTrackedBlob& blob : currentBlobs) fillDistanceTable(blob, previous);
    }

    // Every blob starts unmatched. spareIds is how many blobs may stay unmatched: with three
    // previous and five current blobs at most two are new, and with no more current than previous
    // every blob must match.
    currentAssignment.assign(cur, -1);
    spareIds = std::max(0, cur - prev);
    assignments.clear();
    candidateLimit = candidatesFor(cur, prev);
    // No assignment is added when some blob finds no unused previous blob within maxMatchDistance
    // and no spare id is left.
    if (cur > 0) permute(0);

    // Of equal errors the first assignment the search completed wins.
    const std::vector<int>* chosen = nullptr;
    float bestError = errorBound;
    for (const std::vector<int>& assignment : assignments) {
        const float error = assignmentError(assignment, currentBlobs);
        if (error < bestError) {
            bestError = error;
            chosen = &assignment;
        }
    }

    // With no assignment chosen, no blob is matched here, and each blob keeps the id it was built
    // with.
    if (chosen != nullptr) {
        for (int i = 0; i < cur; i++) {
            ofxCvTrackedBlob& blob = currentBlobs[i];
            const int match = (*chosen)[i];
            if (match == -1) {
                blob.step = ofPoint(0, 0, 0);
                blob.travel = ofPoint(0, 0, 0);
                continue;
            }
            // A matched blob inherits the previous id and adds this frame's step to the travel
            // carried so far, so slow movement accumulates until it is reported.
            const ofxCvTrackedBlob& old = previous[match];
            blob.id = old.id;
            blob.step.x = blob.centroid.x - old.centroid.x;
            blob.step.y = blob.centroid.y - old.centroid.y;
            blob.travel.x = old.travel.x + blob.step.x;
            blob.travel.y = old.travel.y + blob.step.y;
        }
    }

    for (int i = 0; i < cur; i++) {
        ofxCvTrackedBlob& blob = currentBlobs[i];
        if (blob.id == -1) {
            blob.id = nextId;
            // After 65534 the counter wraps to 0.
            nextId = nextId + 1 < idLimit ? nextId + 1 : 0;
            doBlobOn(blob);
        } else if (length(blob.travel) >= minMoveDistance) {
            doBlobMoved(blob);
            blob.travel = ofPoint(0, 0, 0);
        }
    }

    // A previous blob that no current blob continues goes off or lingers. thisFrame keeps ghosts
    // appended in this loop out of the check. With ghostFrames 2, a blob missing at frame t is
    // carried with 2 frames left, is carried again at t+1 with 1 left, and goes off at t+2.
    // Carried ghosts are in the next call's previous list, where a returning blob can match them
    // and keep the id.
    for (ofxCvTrackedBlob& old : previous) {
        const auto thisFrame = currentBlobs.begin() + cur;
        const bool continued = std::any_of(currentBlobs.begin(), thisFrame,
                                           [&](const ofxCvTrackedBlob& blob) { return blob.id == old.id; });
        if (continued) continue;
        if (ghostFrames == 0) {
            doBlobOff(old);
        } else if (!old.ghost) {
            old.ghost = true;
            old.ghostFramesLeft = ghostFrames;
            currentBlobs.push_back(old);
        } else {
            old.ghostFramesLeft--;
            if (old.ghostFramesLeft <= 0) {
                doBlobOff(old);
            } else {
                currentBlobs.push_back(old);
            }
        }
    }
}

// Depth-first search from blob start onward; each leaf, reached when every blob has a choice, is
// copied into assignments.
void ofxCvBlobTracker::permute(int start) {
    if (start == static_cast<int>(currentAssignment.size())) {
        assignments.push_back(currentAssignment);
        return;
    }

    const ofxCvTrackedBlob& blob = currentBlobs[start];
    const auto before = currentAssignment.begin() + start;
    int tried = 0;
    for (const int candidate : blob.nearest) {
        // nearest is sorted, so every later candidate is at least as far
        if (blob.distances[candidate] > static_cast<float>(maxMatchDistance)) break;
        currentAssignment[start] = candidate;
        // A previous blob already taken by an earlier blob is skipped and does not count toward
        // candidateLimit.
        if (std::find(currentAssignment.begin(), before, candidate) != before) continue;
        permute(start + 1);
        tried++;
        if (tried >= candidateLimit) break;
    }

    // Leaving this blob new is tried as well while the new blobs so far stay within spareIds. Each
    // level therefore branches at most candidateLimit + 1 ways.
    if (spareIds > 0) {
        currentAssignment[start] = -1;
        const int newBlobs = static_cast<int>(std::count(currentAssignment.begin(), before, -1)) + 1;
        if (newBlobs <= spareIds) permute(start + 1);
    }
}

ofxCvBlobTracker::~ofxCvBlobTracker() {
    // Bodies are cleared first, so the strips' destructors free only memory and never call into a
    // world.
    for (int i = 0; i < stripCount; i++) strips[i].body = nullptr;
    delete[] strips;
}

void ofxCvBlobTracker::createStrips(float dx, float dy) {
    const int n = static_cast<int>(currentBlobs.size());
    // With no current blobs the previous strips stay in place.
    if (n == 0) return;

    // The array's elements are destroyed last to first, each body leaving its world.
    delete[] strips;
    // Only the first thirty entries of currentBlobs get strips; ghosts, appended at its end, get
    // one only when room is left.
    const int count = std::min(n, stripLimit);
    strips = new ofxBox2dLoop[count];
    stripCount = count;

    // A tolerance above 1 simplifies each outline first, reusing out, whose contents simplify
    // replaces. Points are offset by dx and dy.
    if (simplifyTolerance > 1.0f) {
        std::vector<ofPoint> out;
        for (int i = 0; i < count; i++) {
            contourUtil.simplify(currentBlobs[i].points, out, simplifyTolerance);
            for (const ofPoint& p : out) strips[i].addVertex(dx + p.x, dy + p.y);
            // A strip whose outline leaves fewer than three distinct points gets no body.
            strips[i].createShape(world, true);
        }
    } else {
        for (int i = 0; i < count; i++) {
            for (const ofPoint& p : currentBlobs[i].points) strips[i].addVertex(dx + p.x, dy + p.y);
            strips[i].createShape(world, true);
        }
    }
}

// n >= 0 draws the newest n frames, all of them when n exceeds the count. A negative n draws only
// the frame at index count + n - 1, so n = -1 gives the second newest, and nothing is drawn when
// count <= -n.
void ofxCvBlobTracker::drawHistory(int n, float x, float y) {
    const int count = static_cast<int>(history.size());
    int first = 0;
    int end = 0;
    if (n >= 0) {
        end = count;
        first = count >= n ? count - n : 0;
    } else if (count + n > 0) {  // count > -n, without negating n
        end = count + n;
        first = end - 1;
    }

    // trailColour holds red, green and blue in its low three bytes, as 0xRRGGBB.
    const int red = (trailColour >> 16) & 0xFF;
    const int green = (trailColour >> 8) & 0xFF;
    const int blue = trailColour & 0xFF;

    glPushMatrix();
    glTranslatef(x, y, 0);
    ofEnableAlphaBlending();
    if (fillTrails) {
        ofFill();
    } else {
        ofNoFill();
    }

    // Frames are drawn oldest first. Example: alphaOldest 0, alphaNewest 255 and m 4 give a step
    // of 63 and alphas 0, 63, 126, 189.
    const int m = end - first;
    for (int i = 0; i < m; i++) {
        for (const ofxCvTrackedBlob& blob : history[first + i]) {
            if (alphaNewest > 254 && alphaOldest > 254) {
                ofSetColor(red, green, blue);
            } else {
                // The division comes first and truncates; a negative alpha draws transparent.
                const int alpha = alphaOldest + i * ((alphaNewest - alphaOldest) / m);
                ofSetColor(red, green, blue, alpha);
            }
            blob.drawLine(drawBoxes);
        }
    }

    // Blending ends off and the transform is restored; the fill mode stays as set.
    ofDisableAlphaBlending();
    glPopMatrix();
}
