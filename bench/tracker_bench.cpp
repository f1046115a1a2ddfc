#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "ofxCvBlobTracker.h"

namespace {

// A round contour of 40 points, about what the contour finder keeps for a blob of the
// analysis mask, in analysis pixels.
ofxCvBlob roundBlob(float cx, float cy) {
    constexpr int pointCount = 40;
    constexpr float radius = 8.0f;
    ofxCvBlob blob;
    for (int i = 0; i < pointCount; i++) {
        const float angle = 2.0f * static_cast<float>(M_PI) * i / pointCount;
        blob.points.emplace_back(std::round(cx + radius * std::cos(angle)), std::round(cy + radius * std::sin(angle)));
    }
    blob.pointCount = pointCount;
    blob.centroid = ofPoint(cx, cy);
    blob.boundingBox = ofRectangle(cx - radius, cy - radius, 2 * radius, 2 * radius);
    blob.area = static_cast<float>(M_PI) * radius * radius;
    blob.perimeter = 2.0f * static_cast<float>(M_PI) * radius;
    return blob;
}

// count blobs spread over a square of side spread (analysis pixels) around (60, 60).
std::vector<ofxCvBlob> cluster(int count, float spread, float shift) {
    std::vector<ofxCvBlob> blobs;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; i++) {
        const float x = 60 + shift + spread * (i % side) / side;
        const float y = 60 + shift + spread * (i / side) / side;
        blobs.push_back(roundBlob(x, y));
    }
    return blobs;
}

// trackBlobs with a frame of `current` blobs against a previous list of `previous`
// entries, with a full history; only the call itself is timed.
void trackFrame(benchmark::State& state, int current, int previous, float spread) {
    ofxCvBlobTracker tracker;
    tracker.scaleFactor = 4;
    struct Quiet : ofxCvBlobListener {
        void blobOn(int, int, int, int) override {}
        void blobMoved(int, int, int, int) override {}
        void blobOff(int, int, int, int) override {}
    } listener;
    tracker.setListener(&listener);

    // The previous list as trackBlobs leaves it, scaled into window pixels with ids.
    tracker.trackBlobs(cluster(previous, spread, 0));
    const std::vector<ofxCvTrackedBlob> previousList = tracker.currentBlobs;
    tracker.history.assign(tracker.historyLength - 1, previousList);
    const std::vector<ofxCvBlob> frame = cluster(current, spread, 1.5f);

    for (auto _ : state) {
        tracker.currentBlobs = previousList;
        const auto start = std::chrono::steady_clock::now();
        tracker.trackBlobs(frame);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["assignments"] = static_cast<double>(tracker.assignments.size());
}

// The worst the program meets: 10 blobs (the contour finder's limit) against 30 previous
// entries (10 blobs and the ghosts of two frames), every pair within matching range.
void BM_TrackBlobsWorstCase(benchmark::State& state) { trackFrame(state, 10, 30, 30); }

// A typical frame: 5 blobs continuing 5.
void BM_TrackBlobsTypical(benchmark::State& state) { trackFrame(state, 5, 5, 100); }

BENCHMARK(BM_TrackBlobsWorstCase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TrackBlobsTypical)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
