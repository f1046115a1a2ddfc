#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ofxCvBlob.h"
#include "ofxCvBlobListener.h"

// Readable points in test failures.
inline void PrintTo(const ofPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }

namespace trackertest {

// A square blob centred on (cx, cy), as the contour finder fills one: four corner points,
// the bounding box, the area and the perimeter.
inline ofxCvBlob squareBlob(float cx, float cy, float half = 2.0f) {
    ofxCvBlob blob;
    blob.points = {ofPoint(cx - half, cy - half), ofPoint(cx - half, cy + half), ofPoint(cx + half, cy + half),
                   ofPoint(cx + half, cy - half)};
    blob.pointCount = static_cast<int>(blob.points.size());
    blob.boundingBox = ofRectangle(cx - half, cy - half, 2 * half, 2 * half);
    blob.centroid = ofPoint(cx, cy);
    blob.area = 4 * half * half;
    blob.perimeter = 8 * half;
    return blob;
}

// Test names for parameterised cases that carry a name.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Keeps every event as text, e.g. "on(40,80,1,0)": x, y, id and order.
class EventLog : public ofxCvBlobListener {
public:
    void blobOn(int x, int y, int id, int order) override { add("on", x, y, id, order); }
    void blobMoved(int x, int y, int id, int order) override { add("moved", x, y, id, order); }
    void blobOff(int x, int y, int id, int order) override { add("off", x, y, id, order); }

    // The events since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;

private:
    void add(const char* kind, int x, int y, int id, int order) {
        events.push_back(std::string(kind) + "(" + std::to_string(x) + "," + std::to_string(y) + "," +
                         std::to_string(id) + "," + std::to_string(order) + ")");
    }
};

}  // namespace trackertest
