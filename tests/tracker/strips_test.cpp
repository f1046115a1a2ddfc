/*
 * Checks how ofxCvBlobTracker turns its current blobs into Box2D chain bodies, its strips, in a
 * world the fixture owns: how many are made, that each copies its blob's outline with an offset
 * added, that each call replaces the earlier bodies, that ghost blobs count, that the tolerance
 * simplifies outlines, and that destroying the tracker leaves its bodies in the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TrackerFixtures.h"
#include "ofxCvBlobTracker.h"

namespace {

// Chain vertices times this give pixels, as the offset test converts them.
constexpr float pixelsPerMetre = 30.0f;

// A tracker whose strips live in a world of the test's own; blobs are set directly as the
// current list, in window pixels, unless a test runs them through trackBlobs.
class Strips : public testing::Test {
protected:
    // Positive y gravity, matching screen coordinates where y grows downward.
    Strips() : world(std::make_unique<b2World>(b2Vec2(0.0f, 9.81f))) {
        // Set before any createStrips call, which builds its bodies in tracker.world.
        tracker.world = world.get();
        tracker.setListener(&events);
    }

    void setCurrentBlobs(int n) {
        tracker.currentBlobs.clear();
        for (int i = 0; i < n; i++) {
            // 30 blobs per row, 20 pixels apart from x = 40, with rows 60 apart from y = 100: blob
            // 31 lands at (60, 160).
            tracker.currentBlobs.emplace_back(trackertest::squareBlob(40.0f + 20.0f * (i % 30), 100.0f + 60.0f * (i / 30), 5.0f));
        }
    }

    int bodiesInWorld() const { return world->GetBodyCount(); }

    trackertest::EventLog events;
    // Declared before tracker, so the tracker is destroyed first and the world outlives it.
    std::unique_ptr<b2World> world;
    ofxCvBlobTracker tracker;
};

TEST_F(Strips, WithoutCurrentBlobsNothingIsMade) {
    tracker.createStrips(0, 0);
    // No current blobs: strips stays null and the world gets no body.
    EXPECT_EQ(tracker.strips, nullptr);
    EXPECT_EQ(tracker.stripCount, 0);
    EXPECT_EQ(bodiesInWorld(), 0);
}

TEST_F(Strips, WithoutCurrentBlobsTheLastStripsStay) {
    setCurrentBlobs(3);
    tracker.createStrips(0, 0);
    const ofxBox2dLoop* made = tracker.strips;
    const b2Body* firstBody = made[0].body;

    tracker.currentBlobs.clear();
    tracker.createStrips(0, 0);
    // An empty blob list keeps the earlier array, count and bodies.
    EXPECT_EQ(tracker.strips, made);
    EXPECT_EQ(tracker.stripCount, 3);
    EXPECT_EQ(tracker.strips[0].body, firstBody);
    EXPECT_EQ(bodiesInWorld(), 3);
}

struct CountCase {
    int blobs;
    int strips;
};

class StripCount : public Strips, public testing::WithParamInterface<CountCase> {};

TEST_P(StripCount, OneStaticLoopPerCurrentBlobUpToThirty) {
    setCurrentBlobs(GetParam().blobs);
    tracker.createStrips(0, 0);
    ASSERT_EQ(tracker.stripCount, GetParam().strips);
    // Capped at 30: 35 blobs give 30 strips and 30 bodies.
    EXPECT_EQ(bodiesInWorld(), GetParam().strips);
    for (int i = 0; i < tracker.stripCount; i++) {
        const ofxBox2dLoop& strip = tracker.strips[i];
        ASSERT_NE(strip.body, nullptr);
        EXPECT_EQ(strip.world, world.get());
        // Each strip is a static body whose first fixture is a chain.
        EXPECT_EQ(strip.body->GetType(), b2_staticBody);
        ASSERT_EQ(strip.body->GetFixtureList()->GetType(), b2Shape::e_chain);
        // strip i is made from current blob i, in order
        EXPECT_EQ(strip.vertices, tracker.currentBlobs[i].points) << "strip " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tracker, StripCount, testing::Values(CountCase{1, 1}, CountCase{30, 30}, CountCase{35, 30}),
                         [](const auto& param) { return std::to_string(param.param.blobs) + "Blobs"; });

TEST_F(Strips, ABlobWithTwoPointsGivesAStripWithoutABodyAndTheOthersAreBuilt) {
    setCurrentBlobs(3);
    // A blob with only two points: its strip keeps the two vertices but gets no body, and the
    // other two are still built.
    tracker.currentBlobs[1].points.resize(2);
    tracker.currentBlobs[1].pointCount = 2;
    tracker.createStrips(0, 0);
    ASSERT_EQ(tracker.stripCount, 3);
    EXPECT_NE(tracker.strips[0].body, nullptr);
    EXPECT_EQ(tracker.strips[1].body, nullptr);
    EXPECT_EQ(tracker.strips[1].vertices.size(), 2u);
    EXPECT_NE(tracker.strips[2].body, nullptr);
    EXPECT_EQ(bodiesInWorld(), 2);
}

TEST_F(Strips, AnOffsetMovesEveryPoint) {
    setCurrentBlobs(2);
    // The offset (10, -5) is added in pixels; the chain's smallest vertex, converted back at 30
    // pixels per metre, must equal the bounding box corner plus the offset.
    tracker.createStrips(10, -5);
    for (int i = 0; i < 2; i++) {
        const std::vector<ofPoint>& source = tracker.currentBlobs[i].points;
        const ofxBox2dLoop& strip = tracker.strips[i];
        ASSERT_EQ(strip.vertices.size(), source.size());
        for (std::size_t k = 0; k < source.size(); k++) {
            EXPECT_EQ(strip.vertices[k], ofPoint(source[k].x + 10, source[k].y - 5));
        }
        // and the body's chain lies at the moved points, in metres
        const auto* chain = static_cast<const b2ChainShape*>(strip.body->GetFixtureList()->GetShape());
        // 1e9 starts each minimum above any coordinate here.
        float minX = 1e9f, minY = 1e9f;
        for (int k = 0; k < chain->m_count; k++) {
            minX = std::min(minX, chain->m_vertices[k].x * pixelsPerMetre);
            minY = std::min(minY, chain->m_vertices[k].y * pixelsPerMetre);
        }
        EXPECT_NEAR(minX, tracker.currentBlobs[i].boundingBox.x + 10, 1e-3);
        EXPECT_NEAR(minY, tracker.currentBlobs[i].boundingBox.y - 5, 1e-3);
    }
}

TEST_F(Strips, EveryCallWithBlobsReplacesTheBodies) {
    setCurrentBlobs(4);
    tracker.createStrips(0, 0);
    // mark the first call's bodies; none of them may survive the second call
    for (int i = 0; i < 4; i++) tracker.strips[i].body->GetUserData().pointer = 1;
    tracker.createStrips(0, 0);
    // Still 4 bodies: the old ones were destroyed, not kept beside the new.
    EXPECT_EQ(bodiesInWorld(), 4);
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        EXPECT_EQ(body->GetUserData().pointer, 0u);
    }
    EXPECT_EQ(tracker.strips[3].vertices, tracker.currentBlobs[3].points);
}

TEST_F(Strips, GhostsBecomeStripsToo) {
    // Two blobs seen and then none: both stay in currentBlobs as ghosts.
    tracker.trackBlobs({trackertest::squareBlob(10, 10), trackertest::squareBlob(40, 10)});
    tracker.trackBlobs({});  // both vanish and stay as ghosts
    ASSERT_EQ(tracker.currentBlobs.size(), 2u);
    ASSERT_TRUE(tracker.currentBlobs[0].ghost);
    tracker.createStrips(0, 0);
    EXPECT_EQ(tracker.stripCount, 2);
    EXPECT_EQ(bodiesInWorld(), 2);
}

TEST_F(Strips, AToleranceAboveOneSimplifiesEveryOutline) {
    // a 40-pixel square listed with a point every 10 pixels along its sides
    ofxCvBlob blob;
    // 16 points, 10 pixels apart, going round from (100, 100).
    for (int k = 0; k < 4; k++) blob.points.emplace_back(100.0f + 10 * k, 100.0f);
    for (int k = 0; k < 4; k++) blob.points.emplace_back(140.0f, 100.0f + 10 * k);
    for (int k = 0; k < 4; k++) blob.points.emplace_back(140.0f - 10 * k, 140.0f);
    for (int k = 0; k < 4; k++) blob.points.emplace_back(100.0f, 140.0f - 10 * k);
    blob.pointCount = static_cast<int>(blob.points.size());
    tracker.currentBlobs = {ofxCvTrackedBlob(blob), ofxCvTrackedBlob(blob)};

    tracker.createStrips(0, 0);
    EXPECT_EQ(tracker.strips[0].vertices.size(), 16u) << "1.0 keeps every point";

    tracker.simplifyTolerance = 1.5f;
    tracker.createStrips(0, 0);
    std::vector<ofPoint> expected;
    // The expected list comes from the same contourUtil and tolerance, so the strips must equal
    // simplify's output exactly.
    tracker.contourUtil.simplify(blob.points, expected, 1.5f);
    ASSERT_LT(expected.size(), 16u);
    EXPECT_EQ(tracker.strips[0].vertices, expected);
    EXPECT_EQ(tracker.strips[1].vertices, expected);
    // The four corners plus (100, 110), kept because the last point always stays.
    EXPECT_EQ(std::vector<ofPoint>({{100, 100}, {140, 100}, {140, 140}, {100, 140}, {100, 110}}), expected);
}

TEST_F(Strips, DestroyingTheTrackerLeavesTheBodiesToTheWorld) {
    // A second tracker on the same world, so its destruction can be watched without touching the
    // fixture's tracker.
    auto owner = std::make_unique<ofxCvBlobTracker>();
    owner->world = world.get();
    setCurrentBlobs(5);
    owner->currentBlobs = tracker.currentBlobs;
    owner->createStrips(0, 0);
    ASSERT_EQ(bodiesInWorld(), 5);
    owner.reset();
    // no call into the world: in the program the world is already gone at this point
    EXPECT_EQ(bodiesInWorld(), 5);
}

}  // namespace
