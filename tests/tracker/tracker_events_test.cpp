/*
 * Checks a new tracker's default settings and its three blob events. With no listener set, each
 * event prints one line naming the blob's id; otherwise it goes only to the listener, with the
 * centroid truncated toward zero, the id and an order. The order comes from findOrder, which
 * counts the entries of currentBlobs whose id is smaller than the blob's, so the tests fill
 * currentBlobs with chosen ids before raising events. The expected strings write each listener
 * call as name(x,y,id,order).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackerFixtures.h"
#include "ofxCvBlobTracker.h"

namespace {

using trackertest::EventLog;
using trackertest::squareBlob;

// A blob at the given centroid carrying a chosen id, which the events report.
ofxCvTrackedBlob trackedBlob(float cx, float cy, int id) {
    ofxCvTrackedBlob blob(squareBlob(cx, cy));
    blob.id = id;
    return blob;
}

// The blobs all sit at (0, 0); the order tests vary only their ids.
void fillCurrent(ofxCvBlobTracker& tracker, const std::vector<int>& ids) {
    for (int id : ids) tracker.currentBlobs.push_back(trackedBlob(0, 0, id));
}

TEST(BlobTracker, NewTrackerHasItsDefaults) {
    const ofxCvBlobTracker tracker;
    EXPECT_TRUE(tracker.currentBlobs.empty());
    EXPECT_TRUE(tracker.history.empty());
    EXPECT_TRUE(tracker.assignments.empty());
    EXPECT_TRUE(tracker.currentAssignment.empty());
    EXPECT_EQ(tracker.strips, nullptr);
    EXPECT_EQ(tracker.stripCount, 0);
    EXPECT_EQ(tracker.world, nullptr);
    EXPECT_EQ(tracker.listener, nullptr);
    // Ids start at 1, which the matching tests see as the first blob's id.
    EXPECT_EQ(tracker.nextId, 1);
    EXPECT_EQ(tracker.spareIds, 0);
    EXPECT_EQ(tracker.scaleFactor, 1);
    EXPECT_EQ(tracker.historyLength, 60);
    EXPECT_EQ(tracker.maxMatchDistance, 150);
    EXPECT_EQ(tracker.ghostFrames, 2);
    EXPECT_EQ(tracker.minMoveDistance, 2.0f);
    EXPECT_EQ(tracker.simplifyTolerance, 1.0f);
    EXPECT_EQ(tracker.trailColour, 0x00FFFF);
    EXPECT_EQ(tracker.alphaNewest, 255);
    EXPECT_EQ(tracker.alphaOldest, 255);
    EXPECT_FALSE(tracker.fillTrails);
    EXPECT_FALSE(tracker.drawBoxes);
}

struct PrintCase {
    const char* name;
    // The event method under test, so one test body covers all three.
    void (ofxCvBlobTracker::*raise)(const ofxCvTrackedBlob&);
    const char* expected;
};

class EventWithoutListener : public testing::TestWithParam<PrintCase> {};

TEST_P(EventWithoutListener, PrintsOneLineWithTheId) {
    ofxCvBlobTracker tracker;
    fillCurrent(tracker, {1, 3});
    testing::internal::CaptureStdout();
    (tracker.*GetParam().raise)(trackedBlob(40.75f, 99.5f, 7));
    // Only the id is printed, not the centroid, followed by a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    BlobTracker, EventWithoutListener,
    testing::Values(PrintCase{"on", &ofxCvBlobTracker::doBlobOn, "doBlobOn() event for blob: 7\n"},
                    PrintCase{"moved", &ofxCvBlobTracker::doBlobMoved, "doBlobMoved() event for blob: 7\n"},
                    PrintCase{"off", &ofxCvBlobTracker::doBlobOff, "doBlobOff() event for blob: 7\n"}),
    trackertest::CaseName());

struct ListenerCase {
    const char* name;
    float x, y;
    int id;
    std::vector<int> currentIds;
    const char* expected;
};

class EventWithListener : public testing::TestWithParam<ListenerCase> {};

// In the first case ids 1 and -1 in the current list are below 3, so the order is 2, while 3
// itself does not count; -3.7 and -0.5 become -3 and 0, truncation rather than floor.
TEST_P(EventWithListener, ReportsTruncatedCentroidIdAndOrder) {
    const ListenerCase& c = GetParam();
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    fillCurrent(tracker, c.currentIds);
    testing::internal::CaptureStdout();
    const ofxCvTrackedBlob blob = trackedBlob(c.x, c.y, c.id);
    // The same blob is raised as on, moved and off, and each must reach the listener with the same
    // arguments in that order.
    tracker.doBlobOn(blob);
    tracker.doBlobMoved(blob);
    tracker.doBlobOff(blob);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string args = c.expected;
    EXPECT_EQ(log.events, (std::vector<std::string>{"on" + args, "moved" + args, "off" + args}));
}

INSTANTIATE_TEST_SUITE_P(BlobTracker, EventWithListener,
                         testing::Values(ListenerCase{"unassignedCountsAsSmaller", 40.75f, 99.5f, 3, {1, 3, 5, -1},
                                                      "(40,99,3,2)"},
                                         ListenerCase{"truncatedNotRounded", 12.9f, 7.99f, 1, {}, "(12,7,1,0)"},
                                         ListenerCase{"truncatedTowardZero", -3.7f, -0.5f, 2, {2}, "(-3,0,2,0)"}),
                         trackertest::CaseName());

TEST(BlobTracker, SettingNoListenerMakesEventsPrintAgain) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    // Clearing the listener brings printing back, and the earlier listener must get nothing more.
    tracker.setListener(nullptr);
    testing::internal::CaptureStdout();
    tracker.doBlobOn(trackedBlob(1, 1, 4));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "doBlobOn() event for blob: 4\n");
    EXPECT_TRUE(log.events.empty());
}

struct OrderCase {
    const char* name;
    std::vector<int> currentIds;
    std::vector<bool> ghosts;
    int id;
    int expected;
};

class FindOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(FindOrder, CountsCurrentEntriesWithSmallerIds) {
    const OrderCase& c = GetParam();
    ofxCvBlobTracker tracker;
    fillCurrent(tracker, c.currentIds);
    for (std::size_t i = 0; i < c.ghosts.size(); i++) tracker.currentBlobs[i].ghost = c.ghosts[i];
    // For 65535 the entries 65534, 0 and 17 all count, giving 3 even though no entry holds that
    // id; ghosts and -1 entries count like any other, and an equal id never does.
    EXPECT_EQ(tracker.findOrder(c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P(BlobTracker, FindOrder,
                         testing::Values(OrderCase{"empty", {}, {}, 5, 0},
                                         OrderCase{"equalIdDoesNotCount", {4, 2, 9}, {}, 4, 1},
                                         OrderCase{"unassignedCountForZero", {-1, 0, -1}, {}, 0, 2},
                                         OrderCase{"unassignedDoNotCountForMinusOne", {-1, -1}, {}, -1, 0},
                                         OrderCase{"ghostsCountLikeOthers", {6, 1, 3}, {false, true, true}, 5, 2},
                                         OrderCase{"rankNotPosition", {65534, 0, 17}, {}, 65535, 3}),
                         trackertest::CaseName());

}  // namespace
