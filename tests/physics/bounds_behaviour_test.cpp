#include <gtest/gtest.h>

#include <array>

#include "PhysicsTestSupport.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"

namespace {

enum Wall { leftWall, topWall, rightWall, bottomWall };

struct BallCase {
    const char* name;
    int stepsPerSecond;
    b2Vec2 throwVelocity;  // metres per second
    Wall wall;             // the wall the throw aims at
};

// The application's walls and ball, stepped for a minute as the wrapper steps them. A bounce
// off a wall is a reversal of the velocity towards it within a step's travel of it: the world
// reverses the ball as it comes into reach, before it touches.
class BallInBounds : public testing::TestWithParam<BallCase> {
protected:
    void SetUp() override {
        box2d.setup();
        box2d.setBounds(20, 20, 720 - 40, 616 - 40, false);
        ball.createShape(box2d.world, 100, 100, 20, false);
        ball.body->SetLinearVelocity(GetParam().throwVelocity);
    }

    ofxBox2d box2d;
    ofxBox2dCircle ball;
};

TEST_P(BallInBounds, NeverLeavesTheRectangleOverAMinuteAndBouncesOffTheWallItIsThrownAt) {
    const BallCase& c = GetParam();
    const float dt = 1.0f / static_cast<float>(c.stepsPerSecond);
    const float r = 20.0f / 30.0f;
    const float left = 20.0f / 30.0f, top = 20.0f / 30.0f, right = 700.0f / 30.0f, bottom = 596.0f / 30.0f;
    // The ball may sink into a wall by Box2D's skin and slop, a few centimetres at most.
    const float sink = 0.05f;

    std::array<bool, 4> hit{};
    for (int i = 0; i < 60 * c.stepsPerSecond; ++i) {
        const b2Vec2 before = ball.body->GetLinearVelocity();
        physicstest::step(box2d, dt);
        const b2Vec2 p = ball.body->GetPosition();
        const b2Vec2 v = ball.body->GetLinearVelocity();
        const float reach = 0.1f + dt * before.Length();
        ASSERT_GE(p.x - r, left - sink) << "step " << i;
        ASSERT_LE(p.x + r, right + sink) << "step " << i;
        ASSERT_GE(p.y - r, top - sink) << "step " << i;
        ASSERT_LE(p.y + r, bottom + sink) << "step " << i;
        if (before.x < 0.0f && v.x > 0.0f && p.x - r < left + reach) hit[leftWall] = true;
        if (before.x > 0.0f && v.x < 0.0f && p.x + r > right - reach) hit[rightWall] = true;
        if (before.y < 0.0f && v.y > 0.0f && p.y - r < top + reach) hit[topWall] = true;
        if (before.y > 0.0f && v.y < 0.0f && p.y + r > bottom - reach) hit[bottomWall] = true;
    }
    EXPECT_TRUE(hit[c.wall]);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, BallInBounds,
    testing::Values(BallCase{"droppedAt60", 60, {0, 0}, bottomWall}, BallCase{"droppedAt20", 20, {0, 0}, bottomWall},
                    BallCase{"thrownLeftAt60", 60, {-10, 0}, leftWall},
                    BallCase{"thrownLeftAt20", 20, {-10, 0}, leftWall},
                    BallCase{"thrownUpAt60", 60, {0, -10}, topWall}, BallCase{"thrownUpAt20", 20, {0, -10}, topWall},
                    BallCase{"thrownRightAt60", 60, {30, -10}, rightWall},
                    BallCase{"thrownRightAt20", 20, {30, -10}, rightWall}),
    physicstest::CaseName());

}  // namespace
