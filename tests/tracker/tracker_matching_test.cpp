/*
 * Drives trackBlobs over scripted frames and checks how each frame's blobs are matched to the
 * previous list, ghosts included. The search goes depth first through assignments within
 * maxMatchDistance and a per-blob candidate limit, keeping the smallest summed distance. Continued
 * blobs keep their ids and raise moved once their travel reaches the minimum. New blobs take fresh
 * ids and raise on, and unmatched previous blobs stay as ghosts for ghostFrames calls before off.
 * Each call also pushes the list the previous call left onto the history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TrackerFixtures.h"
#include "ofxCvBlobTracker.h"

namespace {

using trackertest::EventLog;
using trackertest::squareBlob;

// One frame's input: a square blob per centroid, in the given order.
std::vector<ofxCvBlob> frameOf(const std::vector<ofPoint>& centroids) {
    std::vector<ofxCvBlob> blobs;
    for (const ofPoint& c : centroids) blobs.push_back(squareBlob(c.x, c.y));
    return blobs;
}

std::vector<int> idsOf(const std::vector<ofxCvTrackedBlob>& blobs) {
    std::vector<int> ids;
    for (const ofxCvTrackedBlob& b : blobs) ids.push_back(b.id);
    return ids;
}

// One call of trackBlobs: the centroids handed in (window pixels, scale factor 1), the
// events it must raise, in order, and the ids of the current list it must leave
// (this frame's blobs, then the ghosts).
struct Frame {
    std::vector<ofPoint> centroids;
    std::vector<std::string> events;
    std::vector<int> ids;
};

struct MatchCase {
    const char* name;
    int ghostFrames;
    std::vector<Frame> frames;
};

class Matching : public testing::TestWithParam<MatchCase> {};

TEST_P(Matching, IdsEventsAndGhostsFrameByFrame) {
    const MatchCase& c = GetParam();
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    tracker.ghostFrames = c.ghostFrames;

    for (std::size_t k = 0; k < c.frames.size(); k++) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Frame& frame = c.frames[k];
        tracker.trackBlobs(frameOf(frame.centroids));
        EXPECT_EQ(log.take(), frame.events);
        EXPECT_EQ(idsOf(tracker.currentBlobs), frame.ids);
        // Entries past this frame's blob count must be ghosts and none before it, since ghosts
        // follow this frame's blobs.
        for (std::size_t i = 0; i < tracker.currentBlobs.size(); i++) {
            EXPECT_EQ(tracker.currentBlobs[i].ghost, i >= frame.centroids.size()) << "entry " << i;
        }
        EXPECT_EQ(tracker.history.size(), k + 1);
    }
}

// In these cases a new blob's id is given as its on event is raised, in input order. Blobs still
// without an id count as -1, so in a first frame of three blobs every on reports order 2. Ghosts
// are appended after this frame's events, so on and moved orders ignore them, while an off counts
// the ghosts kept earlier in the same call. With ghostFrames 2, a vanished blob survives two calls
// and goes off on the third.
const MatchCase matchCases[] = {
    {"firstFrameEmptyThenFirstBlobGetsIdOne", 2,
     {{{}, {}, {}}, {{{100, 100}}, {"on(100,100,1,0)"}, {1}}}},
    {"firstFrameIdsInInputOrderAllOnOrderCurMinusOne", 2,
     {{{{100, 100}, {300, 100}, {500, 100}},
       {"on(100,100,1,2)", "on(300,100,2,2)", "on(500,100,3,2)"},
       {1, 2, 3}}}},
    {"travelOfExactlyTwoRaisesMovedEverySecondFrame", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}},
      {{{101, 100}}, {}, {1}},
      {{{102, 100}}, {"moved(102,100,1,0)"}, {1}},
      {{{103, 100}}, {}, {1}},
      {{{104, 100}}, {"moved(104,100,1,0)"}, {1}}}},
    {"newBlobAmongContinuedOnesGetsNextId", 2,
     {{{{100, 100}, {400, 100}}, {"on(100,100,1,1)", "on(400,100,2,1)"}, {1, 2}},
      {{{250, 400}, {100, 100}, {400, 100}}, {"on(250,400,3,2)"}, {3, 1, 2}}}},
    {"vanishedBlobOffAfterTwoGhostFrames", 2,
     {{{{400, 100}, {100, 100}}, {"on(400,100,1,1)", "on(100,100,2,1)"}, {1, 2}},
      {{{400, 100}}, {}, {1, 2}},
      {{{400, 100}}, {}, {1, 2}},
      {{{400, 100}}, {"off(100,100,2,1)"}, {1}},
      {{{400, 100}}, {}, {1}}}},
    {"vanishedBlobOffAfterOneGhostFrame", 1,
     {{{{400, 100}, {100, 100}}, {"on(400,100,1,1)", "on(100,100,2,1)"}, {1, 2}},
      {{{400, 100}}, {}, {1, 2}},
      {{{400, 100}}, {"off(100,100,2,1)"}, {1}}}},
    {"vanishedBlobOffAtOnceWithoutGhostFrames", 0,
     {{{{400, 100}, {100, 100}}, {"on(400,100,1,1)", "on(100,100,2,1)"}, {1, 2}},
      {{{400, 100}}, {"off(100,100,2,1)"}, {1}}}},
    {"offEventCountsGhostsKeptSoFarInTheCall", 2,
     {{{{100, 100}, {400, 100}}, {"on(100,100,1,1)", "on(400,100,2,1)"}, {1, 2}},
      {{{100, 100}}, {}, {1, 2}},
      {{{100, 100}}, {}, {1, 2}},
      {{}, {"off(400,100,2,1)"}, {1}}}},
    {"ghostTakenUpAgainWithoutOnOrOff", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}},
      {{}, {}, {1}},
      {{{130, 140}}, {"moved(130,140,1,0)"}, {1}}}},
    {"previousBlobExactlyAtTheBoundIsContinued", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}}, {{{250, 100}}, {"moved(250,100,1,0)"}, {1}}}},
    {"previousBlobBeyondTheBoundBecomesGhost", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}}, {{{250.5f, 100}}, {"on(250,100,2,0)"}, {2, 1}}}},
    {"equalDistancesGoToLowerPreviousIndex", 2,
     {{{{100, 100}, {300, 100}}, {"on(100,100,1,1)", "on(300,100,2,1)"}, {1, 2}},
      {{{200, 100}}, {"moved(200,100,1,0)"}, {1, 2}}}},
    {"nearerOfTwoBlobsContinuesTheOnePrevious", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}},
      {{{160, 100}, {130, 100}}, {"on(160,100,2,1)", "moved(130,100,1,0)"}, {2, 1}}}},
    {"atEqualDistanceTheFirstBlobContinues", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}},
      {{{130, 100}, {70, 100}}, {"moved(130,100,1,1)", "on(70,100,2,1)"}, {1, 2}}}},
    {"neitherOfTwoBlobsInRangeBothNew", 2,
     {{{{100, 100}}, {"on(100,100,1,0)"}, {1}},
      {{{400, 100}, {100, 400}}, {"on(400,100,2,1)", "on(100,400,3,1)"}, {2, 3, 1}}}},
    {"noCompleteAssignmentMakesEveryBlobNew", 2,
     {{{{100, 100}, {200, 100}, {300, 100}}, {"on(100,100,1,2)", "on(200,100,2,2)", "on(300,100,3,2)"}, {1, 2, 3}},
      {{{110, 100}, {210, 100}, {600, 500}},
       {"on(110,100,4,2)", "on(210,100,5,2)", "on(600,500,6,2)"},
       {4, 5, 6, 1, 2, 3}}}},
    // Seven blobs allow two tried candidates each. The third blob's two nearest previous
    // blobs are taken by the first two; skipping them must not use up its tries, so it can
    // still reach its third candidate, which gives the smallest summed distance.
    {"takenCandidatesDoNotCountAsTried", 2,
     {{{{100, 100}, {200, 120}, {100, 140}, {400, 100}, {600, 100}, {400, 400}, {600, 400}},
       {"on(100,100,1,6)", "on(200,120,2,6)", "on(100,140,3,6)", "on(400,100,4,6)", "on(600,100,5,6)",
        "on(400,400,6,6)", "on(600,400,7,6)"},
       {1, 2, 3, 4, 5, 6, 7}},
      {{{100, 100}, {100, 140}, {100, 120}, {400, 100}, {600, 100}, {400, 400}, {600, 400}},
       {"moved(100,120,2,1)"},
       {1, 3, 2, 4, 5, 6, 7}}}},
};

// A centroid exactly 150 away still continues and 150.5 does not; equal distances go to the lower
// previous index, or to the earlier blob of this frame. An assignment may leave only spareIds
// blobs new, so (600, 500), out of every range with none spare, leaves no complete assignment and
// all three blobs take new ids. Moves of 1 pixel raise moved every second call, when travel
// reaches 2.
INSTANTIATE_TEST_SUITE_P(BlobTracker, Matching, testing::ValuesIn(matchCases),
                         trackertest::CaseName());

TEST(Matching, StepAndTravelAreMeasuredFromTheContinuedBlob) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    tracker.trackBlobs(frameOf({{100, 100}}));
    tracker.trackBlobs(frameOf({{101, 100.5f}}));
    // After one move both are (1, 0.5); travel of about 1.1 is below 2, so it is kept rather than
    // reset.
    EXPECT_EQ(tracker.currentBlobs[0].step, ofPoint(1, 0.5f, 0));
    EXPECT_EQ(tracker.currentBlobs[0].travel, ofPoint(1, 0.5f, 0));

    tracker.trackBlobs(frameOf({}));
    EXPECT_TRUE(tracker.currentBlobs[0].ghost);
    tracker.trackBlobs(frameOf({{131, 140.5f}}));
    const ofxCvTrackedBlob& blob = tracker.currentBlobs[0];
    EXPECT_EQ(blob.id, 1);
    EXPECT_FALSE(blob.ghost);
    EXPECT_EQ(blob.step, ofPoint(30, 40, 0)) << "measured from the ghost's last centroid";
    EXPECT_EQ(blob.travel, ofPoint(0, 0, 0)) << "reset by the moved event";
    EXPECT_EQ(log.events.back(), "moved(131,140,1,0)");
}

TEST(Matching, NearestIsSortedByDistanceWithLowerIndexFirstOnTies) {
    ofxCvBlobTracker tracker;
    // No listener, so the events print; the capture keeps them out of the test output.
    tracker.setListener(nullptr);
    testing::internal::CaptureStdout();
    tracker.trackBlobs(frameOf({{130, 0}, {100, 0}, {70, 0}, {100, 40}, {100, 30}}));
    tracker.trackBlobs(frameOf({{100, 0}}));
    testing::internal::GetCapturedStdout();
    const ofxCvTrackedBlob& blob = tracker.currentBlobs[0];
    // Distances follow previous index; the three blobs at 30 (indices 0, 2, 4) keep index order in
    // nearest, after index 1 at 0 and before index 3 at 40.
    EXPECT_EQ(blob.distances, (std::vector<float>{30, 0, 30, 40, 30}));
    EXPECT_EQ(blob.nearest, (std::vector<int>{1, 0, 2, 4, 3}));
}

struct LimitCase {
    int cur;
    int prev;
    int limit;
    int spare;
};

class CandidateLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(CandidateLimit, ShrinksAsTheFrameHoldsMoreBlobs) {
    const LimitCase& c = GetParam();
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    std::vector<ofPoint> previous, current;
    // Previous blobs sit 10 apart on y 0 and current ones 5 below them, so each current blob has
    // its own previous blob nearest.
    for (int i = 0; i < c.prev; i++) previous.emplace_back(10.0f * i, 0);
    for (int i = 0; i < c.cur; i++) current.emplace_back(10.0f * i, 5);
    tracker.trackBlobs(frameOf(previous));
    tracker.trackBlobs(frameOf(current));
    EXPECT_EQ(tracker.candidateLimit, c.limit);
    EXPECT_EQ(tracker.spareIds, c.spare);
}

// The cases fit a limit of 4 for up to 4 blobs in this frame, 3 for 5 or 6, 2 for 7 to 10 and 1
// for 11, never above the previous list's size. spareIds is how many more blobs this frame has
// than the previous one, or 0.
INSTANTIATE_TEST_SUITE_P(BlobTracker, CandidateLimit,
                         testing::Values(LimitCase{1, 12, 4, 0}, LimitCase{4, 12, 4, 0}, LimitCase{5, 12, 3, 0},
                                         LimitCase{6, 12, 3, 0}, LimitCase{7, 12, 2, 0}, LimitCase{10, 12, 2, 0},
                                         LimitCase{11, 12, 1, 0}, LimitCase{3, 2, 2, 1}, LimitCase{6, 1, 1, 5},
                                         LimitCase{2, 0, 0, 2}),
                         [](const auto& c) {
                             return "cur" + std::to_string(c.param.cur) + "prev" + std::to_string(c.param.prev);
                         });

// How far down its nearest list the first blob may go decides which ids survive. Its k - 1
// nearest previous blobs lie 120 to 122 pixels away in directions apart from each other,
// and this frame has a blob exactly on each of them; its k-th nearest, 125 pixels away,
// is the previous blob that it continues in the best assignment (a total of 125). When the
// search stops short of it, the only complete assignment left sends the first blob to its
// nearest and the blob there to the k-th, the one other previous blob in its reach (a
// total of about 214). The remaining blobs stay on their own previous blobs far below.
struct ReachCase {
    const char* name;
    int blobs;             // in both frames
    int rankOfBest;        // k: the best previous blob's place in the first blob's nearest list
    std::vector<int> ids;  // of this frame's blobs
};

class CandidateReach : public testing::TestWithParam<ReachCase> {};

TEST_P(CandidateReach, TheBestTotalIsFoundOnlyWithinTheLimit) {
    const ReachCase& c = GetParam();
    const auto fromCentre = [](float dx, float dy) { return ofPoint(300 + dx, 250 + dy); };
    const ofPoint centre = fromCentre(0, 0);
    // 125 times the square root of one half on each axis puts it 125 from the centre along the
    // diagonal.
    const ofPoint best = fromCentre(125 * std::sqrt(0.5f), 125 * std::sqrt(0.5f));
    const std::vector<ofPoint> nearer = {fromCentre(120, 0), fromCentre(-121, 0), fromCentre(0, -122)};

    // previous frame: ids 1 (the best), 2 to k (the nearer ones), then the far blobs
    std::vector<ofPoint> previous = {best};
    std::vector<ofPoint> current = {centre};
    for (int i = 0; i + 1 < c.rankOfBest; i++) {
        previous.push_back(nearer[i]);
        current.push_back(nearer[i]);
    }
    // Both frames are filled up to the blob count with matching pairs 40 apart on y 550, 300 below
    // the centre and out of the first blob's reach.
    for (int i = 0; static_cast<int>(previous.size()) < c.blobs; i++) {
        previous.emplace_back(60.0f + 40.0f * i, 550);
        current.emplace_back(60.0f + 40.0f * i, 550);
    }

    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    tracker.trackBlobs(frameOf(previous));
    tracker.trackBlobs(frameOf(current));
    EXPECT_EQ(idsOf(tracker.currentBlobs), c.ids);
}

// Every blob continues the previous blob of its place: the best total.
std::vector<int> eachOnItsOwn(int blobs) {
    std::vector<int> ids;
    for (int id = 1; id <= blobs; id++) ids.push_back(id);
    return ids;
}

// The first blob continues its nearest previous blob, and the blob there the best one.
std::vector<int> firstTwoSwapped(int blobs) {
    std::vector<int> ids = eachOnItsOwn(blobs);
    std::swap(ids[0], ids[1]);
    return ids;
}

// Read with the limits above: seven blobs allow 2 candidates, so a best blob at rank 2 is reached
// and one at rank 3 is not.
INSTANTIATE_TEST_SUITE_P(BlobTracker, CandidateReach,
                         testing::Values(ReachCase{"fourBlobsReachTheFourth", 4, 4, eachOnItsOwn(4)},
                                         ReachCase{"fiveBlobsReachTheThird", 5, 3, eachOnItsOwn(5)},
                                         ReachCase{"fiveBlobsStopShortOfTheFourth", 5, 4, firstTwoSwapped(5)},
                                         ReachCase{"sixBlobsReachTheThird", 6, 3, eachOnItsOwn(6)},
                                         ReachCase{"sixBlobsStopShortOfTheFourth", 6, 4, firstTwoSwapped(6)},
                                         ReachCase{"sevenBlobsReachTheSecond", 7, 2, eachOnItsOwn(7)},
                                         ReachCase{"sevenBlobsStopShortOfTheThird", 7, 3, firstTwoSwapped(7)},
                                         ReachCase{"tenBlobsReachTheSecond", 10, 2, eachOnItsOwn(10)},
                                         ReachCase{"tenBlobsStopShortOfTheThird", 10, 3, firstTwoSwapped(10)},
                                         ReachCase{"elevenBlobsReachTheFirst", 11, 1, eachOnItsOwn(11)},
                                         ReachCase{"elevenBlobsStopShortOfTheSecond", 11, 2, firstTwoSwapped(11)},
                                         ReachCase{"twelveBlobsStopShortOfTheSecond", 12, 2, firstTwoSwapped(12)}),
                         trackertest::CaseName());

TEST(Matching, SearchCompletesAssignmentsDepthFirstNearestFirstNewLast) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    tracker.trackBlobs(frameOf({{100, 100}}));
    tracker.trackBlobs(frameOf({{160, 100}, {130, 100}}));
    // Entries are previous indices and -1 marks a new blob. With one previous blob and one spare
    // id, blob 0 takes it with blob 1 new, then blob 0 is new with blob 1 taking it.
    EXPECT_EQ(tracker.assignments, (std::vector<std::vector<int>>{{0, -1}, {-1, 0}}));

    tracker.trackBlobs(frameOf({{160, 100}, {130, 100}}));
    // previous list: ids 2 and 1 at 160 and 130; both blobs nearest their own, within range
    EXPECT_EQ(tracker.assignments, (std::vector<std::vector<int>>{{0, 1}, {1, 0}}));
}

TEST(Matching, AnErrorOf99999OrMoreIsNeverChosen) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    // The bound is raised so only the error cap decides: 0 to 99998 continues id 1, while 99998 to
    // -1, exactly 99999, gives a new id 2 and leaves 1 as a ghost.
    tracker.maxMatchDistance = 1000000;
    tracker.trackBlobs(frameOf({{0, 0}}));
    tracker.trackBlobs(frameOf({{99998, 0}}));
    EXPECT_EQ(tracker.currentBlobs[0].id, 1) << "continued at a distance of 99998";
    tracker.trackBlobs(frameOf({{-1, 0}}));
    EXPECT_EQ(idsOf(tracker.currentBlobs), (std::vector<int>{2, 1})) << "new at a distance of exactly 99999";
}

TEST(Matching, IdsWrapFrom65534ToZeroAndNeverGive65535) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    tracker.nextId = 65534;
    tracker.trackBlobs(frameOf({{100, 100}, {400, 100}}));
    // After 65534 the next id is 0, skipping 65535; the second on reports order 0 because 65534 is
    // larger than 0.
    EXPECT_EQ(idsOf(tracker.currentBlobs), (std::vector<int>{65534, 0}));
    EXPECT_EQ(tracker.nextId, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"on(100,100,65534,1)", "on(400,100,0,0)"}));
}

TEST(Matching, HistoryKeepsTheNewest59ListsEndingWithThePreviousFrame) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    // call k (1 to 100) hands in one blob at x = k
    for (int k = 1; k <= 100; k++) {
        tracker.trackBlobs(frameOf({{static_cast<float>(k), 100}}));
        ASSERT_EQ(tracker.history.size(), static_cast<std::size_t>(std::min(k, 59)));
    }
    ASSERT_EQ(tracker.history.back().size(), 1u);
    EXPECT_EQ(tracker.history.back()[0].centroid.x, 99) << "the list left by the 99th call";
    // Each call pushes the list the previous call left, so after call 100 the history holds the
    // lists of calls 41 to 99 and never the current frame.
    EXPECT_EQ(tracker.history.front()[0].centroid.x, 41);
    EXPECT_EQ(tracker.currentBlobs[0].centroid.x, 100);
}

TEST(Matching, ScalesGeometryByTheFactorButNotThePerimeter) {
    ofxCvBlobTracker tracker;
    EventLog log;
    tracker.setListener(&log);
    // Coordinates are multiplied by 4: the area by 16 (50 to 800), the bounding box and every
    // point coordinate including z, and the centroid's x and y only; the perimeter stays as it is.
    tracker.scaleFactor = 4;
    ofxCvBlob blob;
    blob.centroid = ofPoint(10, 20, 3);
    blob.area = 50;
    blob.perimeter = 30;
    blob.boundingBox = ofRectangle(5, 15, 10, 12);
    blob.points = {ofPoint(5, 15, 1), ofPoint(15, 15), ofPoint(15, 27)};
    blob.pointCount = 3;
    tracker.trackBlobs({blob});

    const ofxCvTrackedBlob& stored = tracker.currentBlobs[0];
    EXPECT_EQ(stored.centroid, ofPoint(40, 80, 3)) << "z of the centroid is not scaled";
    EXPECT_EQ(stored.area, 800);
    EXPECT_EQ(stored.perimeter, 30);
    EXPECT_EQ(stored.boundingBox.x, 20);
    EXPECT_EQ(stored.boundingBox.y, 60);
    EXPECT_EQ(stored.boundingBox.width, 40);
    EXPECT_EQ(stored.boundingBox.height, 48);
    EXPECT_EQ(stored.points, (std::vector<ofPoint>{ofPoint(20, 60, 4), ofPoint(60, 60), ofPoint(60, 108)}));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"on(40,80,1,0)"}));

    // distances are in window pixels: 37.5 analysis pixels is 150 window pixels
    blob.centroid = ofPoint(47.5f, 20);
    tracker.trackBlobs({blob});
    // 47.5 scales to 190, exactly 150 from 40, so id 1 continues at the bound.
    EXPECT_EQ(tracker.currentBlobs[0].id, 1);
    EXPECT_EQ(tracker.currentBlobs[0].distances[0], 150);
}

}  // namespace
