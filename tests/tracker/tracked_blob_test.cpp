/*
 * Checks that a tracked blob built from a detected blob copies its geometry and hole flag while
 * starting with fresh tracking state. It also checks that copy construction and copy assignment
 * give the new blob vectors of its own, so changing one blob's points, distances or nearest list
 * leaves the other as it was.
 */
#include <gtest/gtest.h>

#include "TrackerFixtures.h"
#include "ofxCvTrackedBlob.h"

namespace {

TEST(TrackedBlob, TakesTheBlobAsItIsWithFreshTrackingState) {
    ofxCvBlob source = trackertest::squareBlob(12.5f, 30.25f, 3.0f);
    // Set so the check below sees a non-default flag carried over, not a default false.
    source.isHole = true;
    const ofxCvTrackedBlob blob(source);

    EXPECT_EQ(blob.area, source.area);
    EXPECT_EQ(blob.perimeter, source.perimeter);
    EXPECT_EQ(blob.boundingBox.x, source.boundingBox.x);
    EXPECT_EQ(blob.boundingBox.y, source.boundingBox.y);
    EXPECT_EQ(blob.boundingBox.width, source.boundingBox.width);
    EXPECT_EQ(blob.boundingBox.height, source.boundingBox.height);
    EXPECT_EQ(blob.centroid, source.centroid);
    EXPECT_TRUE(blob.isHole);
    EXPECT_EQ(blob.points, source.points);
    EXPECT_EQ(blob.pointCount, 4);

    // Tracking fields start empty: an id of -1, no step or travel, no ghost countdown and empty
    // distance lists.
    EXPECT_EQ(blob.id, -1);
    EXPECT_EQ(blob.step, ofPoint(0, 0, 0));
    EXPECT_EQ(blob.travel, ofPoint(0, 0, 0));
    EXPECT_FALSE(blob.ghost);
    EXPECT_EQ(blob.ghostFramesLeft, 0);
    EXPECT_TRUE(blob.distances.empty());
    EXPECT_TRUE(blob.nearest.empty());
}

TEST(TrackedBlob, CopiesOwnTheirLists) {
    ofxCvTrackedBlob original(trackertest::squareBlob(10, 10));
    original.distances = {1.0f, 2.0f};
    original.nearest = {0, 1};

    ofxCvTrackedBlob copy = original;
    copy.points[0].x = 99;
    copy.points.push_back(ofPoint(1, 1));
    copy.distances[0] = 42.0f;
    copy.nearest.push_back(7);

    // squareBlob(10, 10) puts its first point at x 8, and the copy's write of 99 must not reach
    // it.
    EXPECT_EQ(original.points[0].x, 8);
    EXPECT_EQ(original.points.size(), 4u);
    EXPECT_EQ(original.distances[0], 1.0f);
    EXPECT_EQ(original.nearest.size(), 2u);

    // Assignment over a blob that already has its own points must deep-copy in the same way.
    ofxCvTrackedBlob assigned(trackertest::squareBlob(0, 0));
    assigned = original;
    assigned.points.clear();
    assigned.distances.clear();
    EXPECT_EQ(original.points.size(), 4u);
    EXPECT_EQ(original.distances.size(), 2u);
}

}  // namespace
