/*
 * Tests the ofxBox2d world wrapper: its defaults and setup, how update steps the world by the
 * window's measured frame time under pause and single-step, which settings update passes on to the
 * world, and the bounds it builds as a loop or as edges. Frame times come from a real GLUT window
 * whose app's draw advances a manual clock, so each displayStep yields exactly the frame length a
 * test asks for. A reference column of pressed balls, stepped directly, is compared bit for bit
 * with the wrapper's own stepping. The last fixture grabs a ball with a mouse joint to check how
 * destroyed bodies and rebuilt bounds end the grab.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GlTestWindow.h"
#include "ManualClock.h"
#include "PhysicsTestSupport.h"
#include "ofMain.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"

using physicstest::metres;

namespace {

// An application whose frames take as long as the test asks, on a clock that the test moves.
class TimedApp : public ofBaseApp {
public:
    // Only a reference to the clock is held, so the clock must outlive the app; the fixtures
    // declare the clock first for this reason.
    explicit TimedApp(ManualClock& frameClock) : clock(frameClock) {}
    // Each drawn frame moves the clock on by frameSeconds, and the toolkit then reports that
    // amount as the last frame time.
    void draw() override { clock.advance(frameSeconds); }
    double frameSeconds = 0.0;

private:
    ManualClock& clock;
};

// A real toolkit window driven frame by frame, so that the wrapper steps by measured frame
// times, and a world without gravity holding one body moving right at 1 m/s.
class WorldStep : public testing::Test {
protected:
    // The window starts before the world is set up. Gravity is zeroed before setup because changes
    // made after setup do not reach the world.
    void SetUp() override {
        window.startApp(&app);
        box2d.gravity.SetZero();
        box2d.setup();
        // The ball's centre is at 300 px, which is 10 m. With a velocity of 1 m/s, its x
        // displacement in metres equals the step length in seconds.
        ball.createShape(box2d.world, 300, 300, 20, false);
        ball.body->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    }

    void drawFrameLasting(double seconds) {
        app.frameSeconds = seconds;
        // displayStep runs the app's draw, so the frame that ends here lasts exactly seconds.
        window.displayStep();
    }

    float frameTime() const { return static_cast<float>(ofGetLastFrameTime()); }
    float x() const { return ball.body->GetPosition().x; }

    // The body sits at x = 10 m, where a float resolves about a millionth of a metre.
    static constexpr float positionTolerance = 4e-6f;

    ManualClock clock;
    ofAppGlutWindow& window = gltest::openFreshWindow();
    TimedApp app{clock};
    ofxBox2d box2d;
    // Members are destroyed in reverse order, so the ball removes its body while box2d's world
    // still exists.
    ofxBox2dCircle ball;
};

TEST(WorldSetup, ConstructorGivesTheDefaultsAndNoWorld) {
    ofxBox2d box2d;
    EXPECT_EQ(box2d.gravity, b2Vec2(0.0f, 9.81f));
    EXPECT_TRUE(box2d.allowSleep);
    EXPECT_EQ(box2d.velocityIterations, 8);
    EXPECT_EQ(box2d.positionIterations, 3);
    EXPECT_FALSE(box2d.paused);
    EXPECT_FALSE(box2d.singleStep);
    // The wrapper defaults warm starting to off, although a new Box2D world has it on, as the
    // switch test below shows.
    EXPECT_FALSE(box2d.warmStarting);
    EXPECT_TRUE(box2d.continuousPhysics);
    EXPECT_EQ(box2d.world, nullptr);
    EXPECT_EQ(box2d.groundBody, nullptr);
    EXPECT_EQ(box2d.boundsBody, nullptr);
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    // No debug-draw flags are set until update computes them.
    EXPECT_EQ(box2d.debugDraw.GetFlags(), 0u);
}

TEST(WorldSetup, UpdateWithoutAWorldDoesNothingNotEvenTheFlags) {
    ofxBox2d box2d;
    box2d.paused = true;
    box2d.singleStep = true;
    box2d.update();
    EXPECT_EQ(box2d.world, nullptr);
    EXPECT_EQ(box2d.debugDraw.GetFlags(), 0u);
    // Without a world, update returns early, so even singleStep, which a paused update would
    // clear, stays set.
    EXPECT_TRUE(box2d.singleStep);
}

TEST(WorldSetup, SetupMakesAWorldWithAGroundBodyAndTheWrapperAsItsListeners) {
    ofxBox2d box2d;
    box2d.setup();
    ASSERT_NE(box2d.world, nullptr);
    EXPECT_EQ(box2d.world->GetGravity(), b2Vec2(0.0f, 9.81f));
    EXPECT_TRUE(box2d.world->GetAllowSleeping());
    ASSERT_NE(box2d.groundBody, nullptr);
    // The world holds only the ground body, which has no fixtures until the edge form of setBounds
    // adds them.
    EXPECT_EQ(box2d.world->GetBodyCount(), 1);
    EXPECT_EQ(box2d.groundBody->GetType(), b2_staticBody);
    EXPECT_EQ(box2d.groundBody->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(box2d.groundBody->GetFixtureList(), nullptr);
    EXPECT_EQ(box2d.debugDraw.GetFlags(), 0u);
}

TEST(WorldSetup, ASecondSetupKeepsTheWorldItsShapesLiveIn) {
    ofxBox2d box2d;
    box2d.setup();
    b2World* first = box2d.world;
    ofxBox2dCircle ball;
    ball.createShape(first, 100, 100, 20, false);
    box2d.setup();
    EXPECT_EQ(box2d.world, first);
    // The count of 2 is the ground body plus the ball, so the second setup added no second ground
    // body.
    EXPECT_EQ(first->GetBodyCount(), 2);
}

TEST_F(WorldStep, TheUpdateBeforeTheFirstFrameStepsByZero) {
    const float before = x();
    box2d.update();
    window.idleStep();
    box2d.update();
    EXPECT_EQ(frameTime(), 0.0f);
    // One update came before any frame was drawn and one after an idle step with no draw; both saw
    // a frame time of zero and left the ball where it was.
    EXPECT_EQ(x(), before);
}

TEST_F(WorldStep, AHalfSecondFrameStepsByHalfASecond) {
    drawFrameLasting(0.5);
    // This ASSERT confirms that the manual clock reached the toolkit's measurement before the
    // position is judged.
    ASSERT_EQ(frameTime(), 0.5f);
    const float before = x();
    box2d.update();
    // At 1 m/s, a 0.5 s step moves the ball 0.5 m; with zero gravity nothing else moves it.
    EXPECT_NEAR(x() - before, 0.5f, positionTolerance);
}

struct PauseCase {
    const char* name;
    bool paused;
    bool singleStep;
    bool moves;
    // moves says whether update steps by the frame time; singleStepAfter gives the flag's value
    // after update.
    bool singleStepAfter;
};

class PauseAndSingleStep : public WorldStep, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseAndSingleStep, StepsByTheFrameTimeOrByZero) {
    const PauseCase& c = GetParam();
    drawFrameLasting(0.02);
    box2d.paused = c.paused;
    box2d.singleStep = c.singleStep;
    const float before = x();
    box2d.update();
    if (c.moves) {
        EXPECT_NEAR(x() - before, frameTime(), positionTolerance);
    } else {
        EXPECT_EQ(x(), before);
    }
    EXPECT_EQ(box2d.singleStep, c.singleStepAfter);
}

// singleStep matters only when paused: an unpaused update leaves it set, while a paused update
// takes one step and clears it.
INSTANTIATE_TEST_SUITE_P(
    World, PauseAndSingleStep,
    testing::Values(PauseCase{"running", false, false, true, false},
                    PauseCase{"runningLeavesSingleStepSet", false, true, true, true},
                    PauseCase{"paused", true, false, false, false},
                    PauseCase{"pausedSingleStepTakesOneStepAndClears", true, true, true, false}),
    physicstest::CaseName());

TEST_F(WorldStep, AfterASingleStepThePausedWorldHoldsStillAgain) {
    drawFrameLasting(0.02);
    box2d.singleStep = true;
    box2d.paused = true;
    const float before = x();
    box2d.update();
    const float afterStep = x();
    EXPECT_NEAR(afterStep - before, frameTime(), positionTolerance);
    // The first update cleared singleStep, so the world is paused again and these updates do not
    // move the ball.
    box2d.update();
    box2d.update();
    EXPECT_EQ(x(), afterStep);
}

TEST_F(WorldStep, GravityAndSleepChangedAfterSetupDoNotReachTheWorld) {
    box2d.gravity.Set(0.0f, -50.0f);
    box2d.allowSleep = false;
    drawFrameLasting(0.02);
    const float y = ball.body->GetPosition().y;
    box2d.update();
    EXPECT_EQ(box2d.world->GetGravity(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(box2d.world->GetAllowSleeping());
    // With zero gravity and a purely horizontal velocity, an unchanged y shows the new gravity was
    // never applied.
    EXPECT_EQ(ball.body->GetPosition().y, y);
}

TEST_F(WorldStep, StepSwitchesAreAppliedAtEveryUpdate) {
    EXPECT_TRUE(box2d.world->GetWarmStarting());  // the world's own default, until the first update
    box2d.update();
    EXPECT_FALSE(box2d.world->GetWarmStarting());
    EXPECT_TRUE(box2d.world->GetContinuousPhysics());
    box2d.warmStarting = true;
    box2d.continuousPhysics = false;
    // Setting the switches alone changes nothing in the world; the next update copies them over.
    EXPECT_FALSE(box2d.world->GetWarmStarting());
    box2d.update();
    EXPECT_TRUE(box2d.world->GetWarmStarting());
    EXPECT_FALSE(box2d.world->GetContinuousPhysics());
}

struct FlagsCase {
    const char* name;
    bool shapes, joints, aabbs, pairs, centres;
    uint32 flags;
};

class DrawFlags : public testing::TestWithParam<FlagsCase> {};

TEST_P(DrawFlags, UpdateSumsTheDrawSettingsIntoTheDrawersFlags) {
    const FlagsCase& c = GetParam();
    ofxBox2d box2d;
    box2d.setup();
    box2d.drawShapes = c.shapes;
    box2d.drawJoints = c.joints;
    box2d.drawAABBs = c.aabbs;
    box2d.drawPairs = c.pairs;
    box2d.drawCentresOfMass = c.centres;
    EXPECT_EQ(box2d.debugDraw.GetFlags(), 0u);
    box2d.update();
    // The flags are Box2D's draw bits summed: shapes 1 and joints 2 give 3, AABBs give 4, pairs 8,
    // centres of mass 16, and all five together 31.
    EXPECT_EQ(box2d.debugDraw.GetFlags(), c.flags);
}

INSTANTIATE_TEST_SUITE_P(World, DrawFlags,
                         testing::Values(FlagsCase{"defaults", true, true, false, false, false, 3},
                                         FlagsCase{"none", false, false, false, false, false, 0},
                                         FlagsCase{"boxesOnly", false, false, true, false, false, 4},
                                         FlagsCase{"pairsOnly", false, false, false, true, false, 8},
                                         FlagsCase{"centresOnly", false, false, false, false, true, 16},
                                         FlagsCase{"all", true, true, true, true, true, 31}),
                         physicstest::CaseName());

// A column of four balls pressed into each other and into a floor, so that every solver
// iteration still changes where a step leaves them.
constexpr int columnHeight = 4;
using Column = std::array<ofxBox2dCircle, columnHeight>;
using ColumnState = std::vector<float>;

void buildColumn(ofxBox2d& wrapper, Column& column) {
    wrapper.setup();
    // The edge form puts the floor at 20 + 576 = 596 px, so the lowest ball's bottom at 578 + 20 =
    // 598 px sits 2 px below it.
    wrapper.setBounds(20, 20, 680, 576, true);
    // radius 20, centres 38 pixels apart: each ball overlaps the next and the lowest the floor
    for (int i = 0; i < columnHeight; ++i) column[i].createShape(wrapper.world, 300, 578.0f - 38.0f * i, 20, false);
}

// Collects each ball's position and velocity, four floats per ball and sixteen in all, so two runs
// can be compared with exact float equality.
ColumnState stateOf(const Column& column) {
    ColumnState state;
    for (const ofxBox2dCircle& ball : column) {
        const b2Vec2 p = ball.body->GetPosition();
        const b2Vec2 v = ball.body->GetLinearVelocity();
        state.insert(state.end(), {p.x, p.y, v.x, v.y});
    }
    return state;
}

struct Step {
    float dt;
    int32 velocityIterations;
    int32 positionIterations;
};

// Where a fresh column ends after these steps, taken directly in the world.
ColumnState columnAfter(const std::vector<Step>& steps) {
    ofxBox2d box2d;
    Column column;
    buildColumn(box2d, column);
    for (const Step& s : steps) {
        // The counts go on the wrapper before each physicstest::step call, so each step uses the
        // counts listed for it.
        box2d.velocityIterations = s.velocityIterations;
        box2d.positionIterations = s.positionIterations;
        physicstest::step(box2d, s.dt);
    }
    return stateOf(column);
}

struct IterationCase {
    const char* name;
    int32 velocityIterations;
    int32 positionIterations;
};

// The wrapper's column stepped by its update after drawn frames: one cycle at the default
// counts, then two with the counts of the case, set between the cycles.
class WorldIterations : public testing::TestWithParam<IterationCase> {
protected:
    void SetUp() override {
        window.startApp(&app);
        app.frameSeconds = 1.0 / 60.0;
        // Frames last 1/60 s, and the column is built only after the window has started the app.
        buildColumn(box2d, column);
    }

    // Draws one frame and returns the frame time the toolkit measured, which the following update
    // will use.
    float drawFrame() {
        window.displayStep();
        return static_cast<float>(ofGetLastFrameTime());
    }

    ManualClock clock;
    ofAppGlutWindow& window = gltest::openFreshWindow();
    TimedApp app{clock};
    ofxBox2d box2d;
    Column column;
};

TEST_P(WorldIterations, AnUpdateStepsWithTheCountsSetBeforeIt) {
    const IterationCase& c = GetParam();
    std::vector<float> dts;
    dts.push_back(drawFrame());
    // The first cycle runs with the default counts of 8 and 3.
    box2d.update();
    box2d.velocityIterations = c.velocityIterations;
    box2d.positionIterations = c.positionIterations;
    for (int i = 0; i < 2; ++i) {
        dts.push_back(drawFrame());
        box2d.update();
    }

    auto stepsWith = [&](int32 velocity, int32 position) {
        // The reference replays the same measured dts, so only the iteration counts can make its
        // result differ.
        return std::vector<Step>{{dts[0], 8, 3}, {dts[1], velocity, position}, {dts[2], velocity, position}};
    };
    const ColumnState expected = columnAfter(stepsWith(c.velocityIterations, c.positionIterations));
    // an update that kept stepping with the defaults would end elsewhere
    if (c.velocityIterations != 8) {
        // These guards matter: if a changed count did not move the column, a match with expected
        // would prove nothing.
        ASSERT_NE(columnAfter(stepsWith(8, c.positionIterations)), expected);
    }
    if (c.positionIterations != 3) {
        ASSERT_NE(columnAfter(stepsWith(c.velocityIterations, 3)), expected);
    }
    // Exact equality holds only if each update made the same Step call with the same arguments.
    EXPECT_EQ(stateOf(column), expected);
}

INSTANTIATE_TEST_SUITE_P(World, WorldIterations,
                         testing::Values(IterationCase{"fewerVelocityIterations", 2, 3},
                                         IterationCase{"moreVelocityIterations", 12, 3},
                                         IterationCase{"fewerPositionIterations", 8, 1},
                                         IterationCase{"morePositionIterations", 8, 6},
                                         IterationCase{"bothChanged", 4, 2}),
                         physicstest::CaseName());

// Bounds: the loop form.
class Bounds : public testing::Test {
protected:
    void SetUp() override { box2d.setup(); }

    static int fixtureCount(const b2Body* body) {
        int n = 0;
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) ++n;
        return n;
    }

    // Precondition: boundsBody exists and its first fixture is a chain.
    const b2ChainShape& boundsLoop() const {
        const b2Fixture* fixture = box2d.boundsBody->GetFixtureList();
        return *static_cast<const b2ChainShape*>(fixture->GetShape());
    }

    ofxBox2d box2d;
};

TEST_F(Bounds, TheApplicationsCallGivesOneStaticLoopThroughTheFourMetreCorners) {
    // 720 − 40 and 616 − 40 give a 680 by 576 px rectangle from (20,20), so its corners are
    // (20,20) and (700,596).
    box2d.setBounds(20, 20, 720 - 40, 616 - 40, false);
    ASSERT_NE(box2d.boundsBody, nullptr);
    EXPECT_EQ(box2d.boundsBody->GetType(), b2_staticBody);
    EXPECT_EQ(box2d.boundsBody->GetPosition(), b2Vec2(0.0f, 0.0f));
    ASSERT_EQ(fixtureCount(box2d.boundsBody), 1);
    const b2Fixture* fixture = box2d.boundsBody->GetFixtureList();
    ASSERT_EQ(fixture->GetType(), b2Shape::e_chain);
    physicstest::expectMaterial(fixture, 0.6f, 0.0f, 0.0f);

    const b2ChainShape& loop = boundsLoop();
    EXPECT_EQ(loop.GetChildCount(), 4);
    EXPECT_FLOAT_EQ(loop.m_radius, 0.01f);
    const float left = 20.0f / 30.0f;
    const float top = 20.0f / 30.0f;
    const float right = left + 680.0f / 30.0f;
    const float bottom = top + 576.0f / 30.0f;
    EXPECT_NEAR(right, 700.0f / 30.0f, 1e-5);
    EXPECT_NEAR(bottom, 596.0f / 30.0f, 1e-5);
    // Anticlockwise in the window, so that the solid side faces in.
    const b2Vec2 expected[4] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loop.m_vertices[i], expected[i]) << i;
        EXPECT_EQ(box2d.boundsVertices[i], expected[i]) << i;
    }
    // Box2D repeats the first vertex after the last to close the loop.
    EXPECT_EQ(loop.m_vertices[4], expected[0]);
    EXPECT_EQ(fixtureCount(box2d.groundBody), 0);
    // The loop form adds nothing to the ground body, so the world holds only the ground and bounds
    // bodies.
    EXPECT_EQ(box2d.world->GetBodyCount(), 2);
}

TEST_F(Bounds, TheLoopFormTwiceLeavesOneBoundsBodyWithTheSecondLoop) {
    box2d.setBounds(20, 20, 680, 576, false);
    box2d.setBounds(60, 90, 300, 150, false);
    EXPECT_EQ(box2d.world->GetBodyCount(), 2);
    EXPECT_EQ(fixtureCount(box2d.boundsBody), 1);
    EXPECT_EQ(boundsLoop().m_vertices[0], metres(60, 90));
    // (60,90) px becomes (2,3) m, and the opposite corner (360,240) px becomes (12,8) m.
    EXPECT_EQ(boundsLoop().m_vertices[2], b2Vec2(60.0f / 30.0f + 300.0f / 30.0f, 90.0f / 30.0f + 150.0f / 30.0f));
}

TEST_F(Bounds, TheEdgeFormAfterTheLoopFormKeepsTheLoopAndAddsFourTwoSidedEdges) {
    box2d.setBounds(20, 20, 680, 576, false);
    b2Body* loopBody = box2d.boundsBody;
    // The rectangle at (30,60) measuring 60 by 30 px spans (1,2) to (3,3) in metres.
    box2d.setBounds(30, 60, 60, 30, true);
    EXPECT_EQ(box2d.boundsBody, loopBody);
    EXPECT_EQ(fixtureCount(loopBody), 1);
    EXPECT_EQ(box2d.world->GetBodyCount(), 2);
    ASSERT_EQ(fixtureCount(box2d.groundBody), 4);

    // Box2D lists the newest fixture first: right, bottom, left, top.
    const b2Vec2 ends[4][2] = {{{3, 3}, {3, 2}}, {{1, 3}, {3, 3}}, {{1, 2}, {1, 3}}, {{1, 2}, {3, 2}}};
    int i = 0;
    for (const b2Fixture* f = box2d.groundBody->GetFixtureList(); f != nullptr; f = f->GetNext(), ++i) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        // Two-sided edges collide from either side, unlike the chain of the loop form.
        EXPECT_FALSE(edge->m_oneSided);
        EXPECT_EQ(edge->m_vertex1, ends[i][0]) << i;
        EXPECT_EQ(edge->m_vertex2, ends[i][1]) << i;
        physicstest::expectMaterial(f, 0.6f, 0.0f, 0.0f);
    }
}

TEST_F(Bounds, TheLoopFormAfterTheEdgeFormRemovesTheEdges) {
    box2d.setBounds(20, 20, 680, 576, true);
    box2d.setBounds(20, 20, 680, 576, false);
    // Switching back to the loop form clears the four edges from the ground body.
    EXPECT_EQ(fixtureCount(box2d.groundBody), 0);
    EXPECT_EQ(fixtureCount(box2d.boundsBody), 1);
    EXPECT_EQ(box2d.world->GetBodyCount(), 2);
}

// Rectangles of no size, or within Box2D's linear slop (0.005 m, 0.15 pixels) of none.
struct FlatBoundsCase {
    const char* name;
    float w, h;
    int edgesBuilt;  // of the edge form: only the sides longer than the slop
};

class FlatBounds : public Bounds, public testing::WithParamInterface<FlatBoundsCase> {};

TEST_P(FlatBounds, TheLoopFormBuildsNoLoopAndReplacesTheOldOne) {
    box2d.setBounds(20, 20, 680, 576, false);
    box2d.setBounds(100, 100, GetParam().w, GetParam().h, false);
    ASSERT_NE(box2d.boundsBody, nullptr);
    // The bounds body stays, but with no fixture in place of the old loop's.
    EXPECT_EQ(fixtureCount(box2d.boundsBody), 0);
    EXPECT_EQ(box2d.world->GetBodyCount(), 2);
}

TEST_P(FlatBounds, TheEdgeFormBuildsOnlyTheSidesLongerThanTheSlop) {
    box2d.setBounds(100, 100, GetParam().w, GetParam().h, true);
    EXPECT_EQ(fixtureCount(box2d.groundBody), GetParam().edgesBuilt);
    for (const b2Fixture* f = box2d.groundBody->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        // 0.1 px is about 0.0033 m, under the 0.005 m slop, so those sides are left out; for
        // zeroWidth only the two 300 px vertical sides remain.
        EXPECT_GT((edge->m_vertex2 - edge->m_vertex1).Length(), b2_linearSlop);
    }
}

INSTANTIATE_TEST_SUITE_P(World, FlatBounds,
                         testing::Values(FlatBoundsCase{"zeroWidth", 0, 300, 2}, FlatBoundsCase{"zeroHeight", 300, 0, 2},
                                         FlatBoundsCase{"zeroBoth", 0, 0, 0},
                                         FlatBoundsCase{"widthWithinTheSlop", 0.1f, 300, 2},
                                         FlatBoundsCase{"negativeHeightWithinTheSlop", 300, -0.1f, 2}),
                         physicstest::CaseName());

// A rectangle given from another corner, with a negative width or height, is the same
// rectangle, and its walls keep a ball inside as the application's do.
struct FlippedBoundsCase {
    const char* name;
    float x, y, w, h;
    bool edges;
};

class FlippedBounds : public Bounds, public testing::WithParamInterface<FlippedBoundsCase> {};

TEST_P(FlippedBounds, WallsFaceTheInsideAndHoldTheBall) {
    const FlippedBoundsCase& c = GetParam();
    box2d.setBounds(c.x, c.y, c.w, c.h, c.edges);
    if (!c.edges) {
        // Every case describes the rectangle from (20,20) to (700,596), because 700 − 680 = 20 and
        // 596 − 576 = 20.
        const b2Vec2 expected[4] = {metres(20, 20), metres(20, 596), metres(700, 596), metres(700, 20)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT((boundsLoop().m_vertices[i] - expected[i]).Length(), 1e-5f) << i;
        }
    }
    ofxBox2dCircle ball;
    ball.createShape(box2d.world, 100, 100, 20, false);
    ball.body->SetLinearVelocity(b2Vec2(-10.0f, -10.0f));  // at the top left corner first
    // Runs 240 steps, four seconds at 1/60 s, under the default gravity; after each step the
    // centre in pixels must lie strictly inside the walls.
    for (int i = 0; i < 60 * 4; ++i) {
        physicstest::step(box2d, 1.0f / 60.0f);
        const b2Vec2 p = 30.0f * ball.body->GetPosition();
        ASSERT_GT(p.x, 20.0f) << "step " << i;
        ASSERT_GT(p.y, 20.0f) << "step " << i;
        ASSERT_LT(p.x, 700.0f) << "step " << i;
        ASSERT_LT(p.y, 596.0f) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(World, FlippedBounds,
                         testing::Values(FlippedBoundsCase{"loopNegativeWidth", 700, 20, -680, 576, false},
                                         FlippedBoundsCase{"loopNegativeHeight", 20, 596, 680, -576, false},
                                         FlippedBoundsCase{"loopNegativeBoth", 700, 596, -680, -576, false},
                                         FlippedBoundsCase{"edgesNegativeBoth", 700, 596, -680, -576, true}),
                         physicstest::CaseName());

TEST(BoundsWithoutWorld, ACallBeforeSetupChangesNothing) {
    ofxBox2d box2d;
    // Before setup there is no world, so neither form builds anything.
    box2d.setBounds(20, 20, 680, 576, false);
    box2d.setBounds(20, 20, 680, 576, true);
    EXPECT_EQ(box2d.world, nullptr);
    EXPECT_EQ(box2d.boundsBody, nullptr);
    EXPECT_EQ(box2d.groundBody, nullptr);
}

// The destruction listener.
class JointGoodbye : public testing::Test {
protected:
    void SetUp() override {
        box2d.setup();
        box2d.registerGrabbing();
        ball.createShape(box2d.world, 300, 300, 20, false);
        physicstest::press(300, 300);
        // The press lands on the ball's centre; this ASSERT stops the test if no mouse joint was
        // made.
        ASSERT_NE(box2d.mouseJoint, nullptr);
    }

    ofxBox2d box2d;
    ofxBox2dCircle ball;
};

TEST_F(JointGoodbye, TheWorldDestroyingTheHeldBodyForgetsTheMouseJoint) {
    // Destroying the held body makes Box2D destroy its joints and notify the wrapper, which must
    // clear mouseJoint so it does not dangle.
    ball.destroyShape();
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
}

struct BoundsForm {
    const char* name;
    bool edges;
};

class BoundsRebuiltWhileHeld : public JointGoodbye, public testing::WithParamInterface<BoundsForm> {};

TEST_P(BoundsRebuiltWhileHeld, TheNewGroundBodyEndsTheGrab) {
    box2d.setBounds(20, 20, 680, 576, GetParam().edges);
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
    physicstest::release(300, 300);
    physicstest::press(300, 300);
    // After the rebuild, a release followed by a new press grabs the ball again.
    EXPECT_NE(box2d.mouseJoint, nullptr);
}

INSTANTIATE_TEST_SUITE_P(World, BoundsRebuiltWhileHeld,
                         testing::Values(BoundsForm{"loop", false}, BoundsForm{"edges", true}),
                         physicstest::CaseName());

TEST_F(JointGoodbye, AnotherJointDestroyedWithItsBodyLeavesTheMouseJointAlone) {
    ofxBox2dCircle a;
    ofxBox2dCircle b;
    a.createShape(box2d.world, 500, 300, 10, false);
    b.createShape(box2d.world, 550, 300, 10, false);
    b2DistanceJointDef definition;
    definition.Initialize(a.body, b.body, a.body->GetPosition(), b.body->GetPosition());
    // This distance joint ties a to b and is the only joint besides the mouse joint.
    box2d.world->CreateJoint(&definition);
    b2Joint* held = box2d.mouseJoint;
    // Destroying a removes only the distance joint, so the wrapper must tell it apart from the
    // mouse joint.
    a.destroyShape();
    EXPECT_EQ(box2d.mouseJoint, held);
    ASSERT_EQ(box2d.world->GetJointCount(), 1);
    EXPECT_EQ(box2d.world->GetJointList(), held);
}

}  // namespace
