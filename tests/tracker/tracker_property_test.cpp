/*
 * Drives the blob tracker through thousands of random frames and checks, after each one, rules
 * that its lists and events must keep whatever the input. EventList records every on, moved and
 * off callback of a frame. The test clears it before each trackBlobs call and then compares the
 * recorded ids with the id sets of the previous and current lists. For small frames, bestPairing
 * tries every assignment of this frame's blobs to previous entries within maxMatchDistance, and
 * the tracker's choice must reach that smallest summed distance. The three parameter cases vary
 * the seed and the first id handed out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TrackerFixtures.h"
#include "ofxCvBlobTracker.h"

namespace {

// One recorded listener callback: the kind letter, plus the id and order arguments as the tracker
// passed them.
struct Event {
    char kind;  // 'n' on, 'm' moved, 'f' off
    int id;
    int order;
};

class EventList : public ofxCvBlobListener {
public:
    // The first two arguments are ignored; only the kind, id and order are kept, in call order.
    void blobOn(int, int, int id, int order) override { events.push_back({'n', id, order}); }
    void blobMoved(int, int, int id, int order) override { events.push_back({'m', id, order}); }
    void blobOff(int, int, int id, int order) override { events.push_back({'f', id, order}); }
    // Ids of the recorded events of one kind, in the order the callbacks came, with duplicates
    // kept; the test sorts them before comparing.
    std::vector<int> idsOf(char kind) const {
        std::vector<int> ids;
        for (const Event& e : events) {
            if (e.kind == kind) ids.push_back(e.id);
        }
        return ids;
    }
    std::vector<Event> events;
};

float distance(const ofPoint& a, const ofPoint& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The smallest summed distance over every one-to-one pairing of the blobs with distinct
// previous entries within range, summed in blob order as the tracker does; -1 when no
// pairing exists.
float bestPairing(const std::vector<ofPoint>& blobs, const std::vector<ofPoint>& previous, float range,
                  std::size_t i, std::vector<bool>& used, float sum) {
    // Every blob has a partner, so this path's total is returned as it stands.
    if (i == blobs.size()) return sum;
    float best = -1;
    for (std::size_t p = 0; p < previous.size(); p++) {
        const float d = distance(blobs[i], previous[p]);
        // An entry already taken by an earlier blob, or farther than range, cannot be this blob's
        // partner; if no entry qualifies, best stays -1.
        if (used[p] || d > range) continue;
        used[p] = true;
        const float found = bestPairing(blobs, previous, range, i + 1, used, sum + d);
        // Freed again so that the next p and later branches may use this entry.
        used[p] = false;
        // Keeps the least complete total and ignores -1 from dead branches. Example: blobs
        // (0,0),(10,0), previous (5,0),(12,0) and range 20 give totals 5+2=7 and 12+5=17, so the
        // result is 7.
        if (found >= 0 && (best < 0 || found < best)) best = found;
    }
    return best;
}

struct RandomCase {
    const char* name;
    unsigned seed;
    // Written to tracker.nextId before the first frame, so the ids handed out start here.
    int firstId;
};

class RandomFrames : public testing::TestWithParam<RandomCase> {};

// Many frames of 0 to 12 blobs, each either anywhere in the window or near an entry of the
// current list, so that blobs continue, appear, vanish and come back from ghosts.
TEST_P(RandomFrames, InvariantsHoldOnEveryFrame) {
    std::mt19937 rng(GetParam().seed);
    std::uniform_int_distribution<int> blobCount(0, 12);
    std::uniform_real_distribution<float> anyX(0, 720), anyY(0, 576), jitter(-60, 60), coin(0, 1);

    ofxCvBlobTracker tracker;
    EventList listener;
    tracker.setListener(&listener);
    // With acrossTheIdWrap this is 65500, so after 35 new ids the id check below allows no higher
    // value, and further new ids must come from lower down.
    tracker.nextId = GetParam().firstId;
    int pairingsChecked = 0;

    for (int frame = 0; frame < 3000; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // A copy, so it still holds the list from before trackBlobs; 'current' below refers to the
        // list after it.
        const std::vector<ofxCvTrackedBlob> previous = tracker.currentBlobs;
        std::vector<ofPoint> centroids;
        const int n = blobCount(rng);
        for (int i = 0; i < n; i++) {
            // With a 60% chance, a blob lands within 60 pixels per axis of a random entry of the
            // list, ghosts included, so it may continue that entry. Otherwise it is placed
            // anywhere in 720 by 576.
            if (!previous.empty() && coin(rng) < 0.6f) {
                const ofPoint& near = previous[rng() % previous.size()].centroid;
                centroids.emplace_back(near.x + jitter(rng), near.y + jitter(rng));
            } else {
                centroids.emplace_back(anyX(rng), anyY(rng));
            }
        }
        std::vector<ofxCvBlob> blobs;
        for (const ofPoint& c : centroids) blobs.push_back(trackertest::squareBlob(c.x, c.y));

        listener.events.clear();
        tracker.trackBlobs(blobs);
        const std::vector<ofxCvTrackedBlob>& current = tracker.currentBlobs;

        // The history grows by one list per frame up to 59 lists and stays at 59 from frame 58 on.
        ASSERT_EQ(tracker.history.size(), static_cast<std::size_t>(std::min(frame + 1, 59)));
        ASSERT_EQ(tracker.history.back().size(), previous.size()) << "the previous list is filed";
        // Every blob of this frame is in the list, plus any ghosts kept from before.
        ASSERT_GE(current.size(), centroids.size());

        std::set<int> previousIds, currentIds, frameIds;
        for (const ofxCvTrackedBlob& b : previous) previousIds.insert(b.id);
        // The first centroids.size() entries are this frame's blobs; the rest are ghosts.
        for (std::size_t i = 0; i < current.size(); i++) {
            const ofxCvTrackedBlob& b = current[i];
            ASSERT_GE(b.id, 0);
            ASSERT_LE(b.id, 65534);
            ASSERT_TRUE(currentIds.insert(b.id).second) << "id " << b.id << " twice";
            if (i < centroids.size()) {
                frameIds.insert(b.id);
                ASSERT_FALSE(b.ghost);
                ASSERT_EQ(b.centroid, centroids[i]) << "this frame's blobs come first, in input order";
                ASSERT_LT(std::sqrt(b.travel.x * b.travel.x + b.travel.y * b.travel.y), tracker.minMoveDistance);
            } else {
                ASSERT_TRUE(b.ghost) << "ghosts follow this frame's blobs";
                ASSERT_TRUE(previousIds.count(b.id)) << "a ghost comes from the previous list";
                ASSERT_GE(b.ghostFramesLeft, 1);
                ASSERT_LE(b.ghostFramesLeft, tracker.ghostFrames);
            }
        }

        // Every id of this frame that the previous list lacks got exactly one on event; every
        // previous id that is no longer current got exactly one off event.
        std::vector<int> expectOn, expectOff;
        for (int id : frameIds) {
            if (!previousIds.count(id)) expectOn.push_back(id);
        }
        for (int id : previousIds) {
            if (!currentIds.count(id)) expectOff.push_back(id);
        }
        // Sorted because the recorded ids follow callback order, while expectOn and expectOff come
        // from std::set in ascending order.
        std::vector<int> on = listener.idsOf('n'), off = listener.idsOf('f'), moved = listener.idsOf('m');
        std::sort(on.begin(), on.end());
        std::sort(off.begin(), off.end());
        ASSERT_EQ(on, expectOn);
        ASSERT_EQ(off, expectOff);
        // A moved event may only carry an id that was in the previous list and now belongs to a
        // blob of this frame, never a ghost's or a new id.
        for (int id : moved) ASSERT_TRUE(previousIds.count(id) && frameIds.count(id)) << "moved " << id;
        for (const Event& e : listener.events) {
            ASSERT_GE(e.order, 0);
            // Off events may use one more order value, current.size(), than on and moved events.
            ASSERT_LT(e.order, static_cast<int>(current.size()) + (e.kind == 'f' ? 1 : 0));
        }

        // Up to four blobs against at least as many previous entries: the search is
        // exhaustive enough to find the smallest summed distance, or every blob is new.
        if (centroids.empty() || centroids.size() > 4 || centroids.size() > previous.size()) continue;
        std::vector<ofPoint> previousCentroids;
        for (const ofxCvTrackedBlob& b : previous) previousCentroids.push_back(b.centroid);
        std::vector<bool> used(previous.size(), false);
        // With at most 4 blobs and P previous entries, the recursion visits at most
        // P·(P-1)·(P-2)·(P-3) complete assignments.
        const float best = bestPairing(centroids, previousCentroids, static_cast<float>(tracker.maxMatchDistance),
                                       0, used, 0.0f);
        // No complete assignment fits within range, so the tracker must have started a new id for
        // every blob.
        if (best < 0) {
            ASSERT_EQ(on.size(), centroids.size()) << "no pairing: every blob is new";
            continue;
        }
        // Summed in the same blob order as bestPairing, so the order of floating-point additions
        // cannot make the exact comparison fail.
        float sum = 0.0f;
        for (std::size_t i = 0; i < centroids.size(); i++) {
            // Finds the previous entry whose id blob i now carries; a blob with a fresh id has
            // none and fails here.
            const auto old = std::find_if(previous.begin(), previous.end(),
                                          [&](const ofxCvTrackedBlob& b) { return b.id == current[i].id; });
            ASSERT_NE(old, previous.end()) << "blob " << i << " continues a previous entry";
            sum += distance(centroids[i], old->centroid);
        }
        ASSERT_EQ(sum, best);
        pairingsChecked++;
    }
    // Guards against seeds whose frames rarely reach the pairing check above.
    EXPECT_GT(pairingsChecked, 100) << "the random frames exercised the matching";
}

// Three runs of 3000 frames each; the third starts its ids near the top of the allowed range.
INSTANTIATE_TEST_SUITE_P(BlobTracker, RandomFrames,
                         testing::Values(RandomCase{"seed1", 1u, 1}, RandomCase{"seed2", 20240917u, 1},
                                         RandomCase{"acrossTheIdWrap", 7u, 65500}),
                         trackertest::CaseName());

}  // namespace
