#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ofPoint.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dLoop.h"

namespace {

constexpr int stripCount = 30;

// A blob outline as the contour finder gives it (its outer-contour winding), 40 to 80
// points, on a 6 x 5 grid inside the walls.
std::vector<ofPoint> outline(int index) {
    const int points = 40 + (index * 7) % 41;
    const float cx = 80.0f + 110.0f * static_cast<float>(index % 6);
    const float cy = 160.0f + 90.0f * static_cast<float>(index / 6);
    std::vector<ofPoint> result;
    for (int k = 0; k < points; ++k) {
        const float theta = -2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / static_cast<float>(points);
        const float r = 35.0f + 8.0f * std::sin(3.0f * theta + static_cast<float>(index));
        result.emplace_back(cx + r * std::cos(theta), cy + r * std::sin(theta));
    }
    return result;
}

// Releases the strips and builds new ones, as the tracker renews them on every drawn frame.
ofxBox2dLoop* rebuild(ofxBox2dLoop* strips, b2World* world, const std::vector<std::vector<ofPoint>>& outlines) {
    delete[] strips;
    strips = new ofxBox2dLoop[stripCount];
    for (int i = 0; i < stripCount; ++i) {
        for (const ofPoint& p : outlines[i]) strips[i].addVertex(p.x, p.y);
        strips[i].createShape(world, true);
    }
    return strips;
}

// The program's worst case: walls, the ball and 30 strips.
struct Scene {
    Scene() {
        box2d.setup();
        box2d.setBounds(20, 20, 680, 576, false);
        ball.createShape(box2d.world, 100, 100, 20, false);
        ball.body->SetSleepingAllowed(false);
        for (int i = 0; i < stripCount; ++i) outlines.push_back(outline(i));
        strips = rebuild(nullptr, box2d.world, outlines);
    }
    ~Scene() { delete[] strips; }

    void step() {
        box2d.world->SetWarmStarting(box2d.warmStarting);
        box2d.world->SetContinuousPhysics(box2d.continuousPhysics);
        box2d.world->Step(1.0f / 60.0f, box2d.velocityIterations, box2d.positionIterations);
    }

    // Throws the ball back in now and then so that it keeps meeting the strips.
    void stepAndKeepTheBallMoving() {
        step();
        if (++steps % 240 == 0) {
            ball.body->SetTransform(b2Vec2(100.0f / 30.0f, 100.0f / 30.0f), 0.0f);
            ball.body->SetLinearVelocity(b2Vec2(8.0f, 0.0f));
        }
    }

    ofxBox2d box2d;
    ofxBox2dCircle ball;
    std::vector<std::vector<ofPoint>> outlines;
    ofxBox2dLoop* strips = nullptr;
    int steps = 0;
};

void BM_WorldStepWithThirtyStrips(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.stepAndKeepTheBallMoving();
}
BENCHMARK(BM_WorldStepWithThirtyStrips)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The world steps between two rebuilds, as in the program; without a step Box2D's list of
// new broad-phase entries only grows, and every removal searches it.
void BM_RebuildThirtyStrips(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.strips = rebuild(scene.strips, scene.box2d.world, scene.outlines);
        state.PauseTiming();
        scene.stepAndKeepTheBallMoving();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildThirtyStrips)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One main-loop cycle's physics: the strips rebuilt in draw, then the step of the next update,
// which pairs every new strip edge in the broad phase.
void BM_RebuildAndStep(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.strips = rebuild(scene.strips, scene.box2d.world, scene.outlines);
        scene.stepAndKeepTheBallMoving();
    }
}
BENCHMARK(BM_RebuildAndStep)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
