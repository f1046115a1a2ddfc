/*
 * Exercises the circle and loop shape wrappers against a real Box2D world, checking the bodies,
 * fixtures and chain points they build from pixel input and how those bodies behave when stepped.
 * The Shapes fixture owns one world with gravity along positive y and a stepFor helper. Loops adds
 * readers that reach into the built chain. Parameterised suites feed the loop short, repeated and
 * differently wound point lists. Shapes declared inside a test body are destroyed before the
 * fixture's world, so their destructors can still remove their bodies from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestSupport.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dLoop.h"

using physicstest::metres;

namespace {

class Shapes : public testing::Test {
protected:
    // Gravity points along positive y, so bodies fall toward larger y, the same way window y grows
    // downward.
    Shapes() : world(b2Vec2(0.0f, 9.81f)) {}
    void stepFor(float seconds) {
        // Takes fixed 1/60 s steps with 8 velocity and 3 position iterations until the accumulated
        // float time reaches seconds, so one second gives about 60 steps; float rounding of t
        // decides the last one.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) world.Step(1.0f / 60.0f, 8, 3);
    }
    b2World world;
};

// Circle

TEST_F(Shapes, TheBallsCircleIsOneDynamicBulletBodyInMetres) {
    ofxBox2dCircle circle;
    // The arguments are x, y and radius in pixels, then a fixed flag; false gives the dynamic body
    // checked below.
    circle.createShape(&world, 100, 100, 20, false);
    EXPECT_EQ(circle.world, &world);
    EXPECT_EQ(circle.radius, 20.0f);
    ASSERT_NE(circle.body, nullptr);
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_EQ(circle.body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(circle.body->IsBullet());
    // The body sits at the pixel position divided by 30, so 100 px becomes about 3.333 m.
    EXPECT_EQ(circle.body->GetPosition(), b2Vec2(100.0f / 30.0f, 100.0f / 30.0f));
    EXPECT_EQ(circle.body->GetAngle(), 0.0f);

    const b2Fixture* fixture = circle.body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    // The cast is valid only because the type check above is an ASSERT, which ends the test on a
    // mismatch.
    const auto* shape = static_cast<const b2CircleShape*>(fixture->GetShape());
    // The shape's radius of 20 px becomes about 0.667 m, while circle.radius keeps the pixel
    // value.
    EXPECT_EQ(shape->m_radius, 20.0f / 30.0f);
    EXPECT_EQ(shape->m_p, b2Vec2(0.0f, 0.0f));
    physicstest::expectMaterial(fixture, 0.3f, 1.0f, 10.0f);
}

TEST_F(Shapes, AFixedCircleIsStaticAndDoesNotFall) {
    ofxBox2dCircle circle;
    circle.createShape(&world, 100, 100, 20, true);
    EXPECT_EQ(circle.body->GetType(), b2_staticBody);
    // A static body ignores gravity, so after a second of steps its position still matches the
    // start exactly.
    stepFor(1.0f);
    EXPECT_EQ(circle.body->GetPosition(), metres(100, 100));
}

TEST_F(Shapes, ADynamicCircleFalls) {
    ofxBox2dCircle circle;
    circle.createShape(&world, 100, 100, 20, false);
    stepFor(0.5f);
    // Falling from rest for 0.5 s at 9.81 m/s² covers about 1.23 m, roughly 37 px, so the centre
    // passes 130 px, which is 30 px below the start.
    EXPECT_GT(circle.body->GetPosition().y * 30.0f, 130.0f);
}

TEST_F(Shapes, CreatingTwiceLeavesOneBodyTheNewOne) {
    ofxBox2dCircle circle;
    circle.createShape(&world, 100, 100, 20, false);
    // The second call must remove the first body, or the world would hold two of them.
    circle.createShape(&world, 200, 50, 10, true);
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_EQ(world.GetBodyList(), circle.body);
    EXPECT_EQ(circle.body->GetPosition(), metres(200, 50));
    EXPECT_EQ(circle.radius, 10.0f);
}

TEST_F(Shapes, DestroyingTwiceIsHarmlessAndKeepsTheWorld) {
    ofxBox2dCircle circle;
    // Destroying a circle that was never created must work with both its body and its world still
    // null.
    circle.destroyShape();
    circle.createShape(&world, 100, 100, 20, false);
    circle.destroyShape();
    EXPECT_EQ(circle.body, nullptr);
    EXPECT_EQ(world.GetBodyCount(), 0);
    circle.destroyShape();
    // destroyShape clears the body but keeps the world pointer.
    EXPECT_EQ(circle.world, &world);
}

TEST_F(Shapes, ReleasingAShapeRemovesItsBody) {
    {
        ofxBox2dCircle circle;
        circle.createShape(&world, 100, 100, 20, false);
        EXPECT_EQ(world.GetBodyCount(), 1);
    }
    // Leaving the scope ran the circle's destructor, which removed its body from the fixture's
    // world.
    EXPECT_EQ(world.GetBodyCount(), 0);
}

// No world is used here: a fresh circle starts with a null world and a null body.
TEST(ShapeColour, NewShapesAreOpaqueWhiteAndSetColourStoresWithoutClamping) {
    ofxBox2dCircle circle;
    EXPECT_EQ(circle.world, nullptr);
    EXPECT_EQ(circle.body, nullptr);
    EXPECT_EQ(circle.red, 255);
    EXPECT_EQ(circle.alpha, 255);
    circle.setColour(10, 20, 30, 40);
    EXPECT_EQ(circle.red, 10);
    EXPECT_EQ(circle.green, 20);
    EXPECT_EQ(circle.blue, 30);
    EXPECT_EQ(circle.alpha, 40);
    // Values outside 0..255, negative ones included, are stored exactly as given.
    circle.setColour(-5, 300, 256, 1000);
    EXPECT_EQ(circle.red, -5);
    EXPECT_EQ(circle.green, 300);
    EXPECT_EQ(circle.blue, 256);
    EXPECT_EQ(circle.alpha, 1000);
}

// The tracker's strips outlive the world: they are released with their bodies cleared.
TEST(ShapeAfterWorld, ShapesWithClearedBodiesAreReleasedWithoutTouchingTheDeletedWorld) {
    // Both the world and the strips live on the heap, so the world can be deleted first, reversing
    // the usual order.
    auto* world = new b2World(b2Vec2(0.0f, 9.81f));
    auto* strips = new ofxBox2dLoop[3];
    for (int i = 0; i < 3; ++i) {
        strips[i].addVertex(10.0f + 100 * i, 10);
        strips[i].addVertex(60.0f + 100 * i, 10);
        strips[i].addVertex(60.0f + 100 * i, 60);
        ASSERT_TRUE(strips[i].createShape(world, true));
    }
    // Deleting the world frees every body it owns, which leaves each strip's body pointer
    // dangling.
    delete world;
    // With body cleared, neither destroyShape nor the destructors run by delete[] may reach the
    // deleted world.
    for (int i = 0; i < 3; ++i) strips[i].body = nullptr;
    for (int i = 0; i < 3; ++i) strips[i].destroyShape();
    delete[] strips;
    // A pass shows only that nothing crashed.
    SUCCEED();
}

// Loop

class Loops : public Shapes {
protected:
    static void add(ofxBox2dLoop& loop, const std::vector<b2Vec2>& pixels) {
        for (const b2Vec2& p : pixels) loop.addVertex(p.x, p.y);
    }

    static const b2ChainShape& chainOf(const ofxBox2dLoop& loop) {
        // Precondition: the loop has a body whose first fixture is a chain; otherwise this
        // dereferences null or reads the wrong shape type.
        return *static_cast<const b2ChainShape*>(loop.body->GetFixtureList()->GetShape());
    }

    // The chain's points, without the closing copy of the first.
    static std::vector<b2Vec2> chainPoints(const ofxBox2dLoop& loop) {
        const b2ChainShape& chain = chainOf(loop);
        // Box2D stores a loop with its first vertex repeated at the end, so m_count - 1 points
        // remain, three for a triangle.
        return std::vector<b2Vec2>(chain.m_vertices, chain.m_vertices + chain.m_count - 1);
    }

    static float twiceSignedArea(const std::vector<b2Vec2>& points) {
        float sum = 0.0f;
        // Shoelace sum: twice the signed area, positive when the points turn anticlockwise in
        // Box2D's y-up sense, which looks clockwise on a y-down window.
        for (std::size_t i = 0; i < points.size(); ++i) sum += b2Cross(points[i], points[(i + 1) % points.size()]);
        return sum;
    }
};

TEST_F(Loops, ThreePointsGiveOneBodyWithOneClosedLoopOfThreeEdges) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    EXPECT_EQ(loop.world, &world);
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_EQ(loop.body->GetType(), b2_staticBody);
    EXPECT_EQ(loop.body->GetPosition(), b2Vec2(0.0f, 0.0f));
    const b2Fixture* fixture = loop.body->GetFixtureList();
    ASSERT_EQ(fixture->GetType(), b2Shape::e_chain);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    physicstest::expectMaterial(fixture, 0.6f, 0.1f, 0.0f);

    const b2ChainShape& chain = chainOf(loop);
    // 0.01 m is twice Box2D's linear slop, the skin radius Box2D gives polygons and chains.
    EXPECT_FLOAT_EQ(chain.m_radius, 0.01f);
    ASSERT_EQ(chain.GetChildCount(), 3);
    // Pixels (30,60), (90,60) and (90,120) divided by 30 give (1,2), (3,2) and (3,4); the third
    // edge closes back to the first point.
    const b2Vec2 ends[3][2] = {{{1, 2}, {3, 2}}, {{3, 2}, {3, 4}}, {{3, 4}, {1, 2}}};
    for (int i = 0; i < 3; ++i) {
        b2EdgeShape edge;
        chain.GetChildEdge(&edge, i);
        EXPECT_EQ(edge.m_vertex1, ends[i][0]) << i;
        EXPECT_EQ(edge.m_vertex2, ends[i][1]) << i;
    }
}

TEST_F(Loops, PointsInPixelsBecomeMetresDividedByThirty) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    // vertexArray holds the metre points of the latest build, while vertices keeps the pixel input
    // unchanged.
    ASSERT_EQ(loop.vertexArray.size(), 3u);
    EXPECT_EQ(loop.vertexArray[0], b2Vec2(1, 2));
    EXPECT_EQ(loop.vertexArray[1], b2Vec2(3, 2));
    EXPECT_EQ(loop.vertexArray[2], b2Vec2(3, 4));
    ASSERT_EQ(loop.vertices.size(), 3u);
    EXPECT_EQ(loop.vertices[2], ofPoint(90, 120, 0));
}

struct FewPointsCase {
    const char* name;
    std::size_t points;
};

class LoopWithFewPoints : public Loops, public testing::WithParamInterface<FewPointsCase> {};

TEST_P(LoopWithFewPoints, BuildsNothingRemovesTheEarlierBodyAndKeepsTheArray) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    // A copy of the first build's metre points, kept to show that a failed build leaves them in
    // place.
    const std::vector<b2Vec2> built = loop.vertexArray;
    // Truncating the pixel list to 0, 1 or 2 points leaves too few points for a loop.
    loop.vertices.resize(GetParam().points);
    b2World other(b2Vec2(0.0f, 0.0f));
    // Building into a second world shows whether a failed build takes on the new world; it does
    // not, because loop.world still points at &world below.
    EXPECT_FALSE(loop.createShape(&other, true));
    EXPECT_EQ(loop.body, nullptr);
    // The earlier body is removed even though the new build fails, so the loop is left with no
    // body at all.
    EXPECT_EQ(world.GetBodyCount(), 0);
    EXPECT_EQ(other.GetBodyCount(), 0);
    EXPECT_EQ(loop.world, &world);
    EXPECT_EQ(loop.vertexArray, built);
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopWithFewPoints,
                         testing::Values(FewPointsCase{"none", 0}, FewPointsCase{"one", 1}, FewPointsCase{"two", 2}),
                         physicstest::CaseName());

TEST_F(Loops, BuildingTwiceLeavesOneBody) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    ASSERT_TRUE(loop.createShape(&world, true));
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_EQ(world.GetBodyList(), loop.body);
}

TEST_F(Loops, ARebuildAfterAddingPointsTakesTheOldAndTheNewPoints) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    // Added points are appended to the pixel list, so the rebuild uses all five; (60,150) and
    // (30,120) become (2,5) and (1,4).
    add(loop, {{60, 150}, {30, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    EXPECT_EQ(world.GetBodyCount(), 1);
    EXPECT_EQ(chainOf(loop).GetChildCount(), 5);
    // The shoelace sum of these metre points is 10, which is positive, so the builder keeps their
    // given order.
    const std::vector<b2Vec2> expected = {{1, 2}, {3, 2}, {3, 4}, {2, 5}, {1, 4}};
    EXPECT_EQ(chainPoints(loop), expected);
    EXPECT_EQ(loop.vertexArray, expected);
}

struct BodyTypeCase {
    const char* name;
    bool isFixed;
    b2BodyType type;
};

class LoopBodyType : public Loops, public testing::WithParamInterface<BodyTypeCase> {};

TEST_P(LoopBodyType, IsFixedChoosesAStaticOrADynamicBody) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, GetParam().isFixed));
    EXPECT_EQ(loop.body->GetType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Loop, LoopBodyType,
                         testing::Values(BodyTypeCase{"fixed", true, b2_staticBody},
                                         BodyTypeCase{"loose", false, b2_dynamicBody}),
                         physicstest::CaseName());

TEST_F(Loops, AFixedLoopIsMovedNeitherByGravityNorByABallLandingOnIt) {
    ofxBox2dLoop loop;
    add(loop, {{30, 60}, {90, 60}, {90, 120}});
    ASSERT_TRUE(loop.createShape(&world, true));
    ofxBox2dCircle ball;
    // A ball of radius 10 px starting at (80,20) falls onto the top edge, which runs from (30,60)
    // to (90,60).
    ball.createShape(&world, 80, 20, 10, false);
    stepFor(1.0f);
    // A centre above 2 m, the edge's 60 px height, shows that the ball stopped on the edge rather
    // than passing through it.
    EXPECT_LT(ball.body->GetPosition().y, 60.0f / 30.0f);
    EXPECT_EQ(loop.body->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(loop.body->GetAngle(), 0.0f);
}

// Points closer than Box2D's linear slop (0.005 m, 0.15 pixels) would abort the process.
struct RepeatedPointsCase {
    const char* name;
    std::vector<b2Vec2> pixels;
    std::vector<b2Vec2> kept;  // empty: nothing is built
};

class LoopWithRepeatedPoints : public Loops, public testing::WithParamInterface<RepeatedPointsCase> {};

TEST_P(LoopWithRepeatedPoints, LeavesOutPointsWithinTheSlopOfTheLastKept) {
    const RepeatedPointsCase& c = GetParam();
    ofxBox2dLoop loop;
    add(loop, c.pixels);
    const bool built = loop.createShape(&world, true);
    // The pixel list is kept whole; the filtering shows only in the built points.
    EXPECT_EQ(loop.vertices.size(), c.pixels.size());
    if (c.kept.empty()) {
        EXPECT_FALSE(built);
        EXPECT_EQ(loop.body, nullptr);
        EXPECT_EQ(world.GetBodyCount(), 0);
        return;
    }
    ASSERT_TRUE(built);
    std::vector<b2Vec2> expected;
    for (const b2Vec2& p : c.kept) expected.push_back(metres(p.x, p.y));
    EXPECT_EQ(chainPoints(loop), expected);
    EXPECT_EQ(loop.vertexArray, expected);
    // Stepping makes the solver use the built chain, so any degenerate edge left in it would be
    // reached.
    stepFor(0.1f);
}

// 0.1 px is about 0.0033 m, inside the 0.005 m slop, and 0.2 px is about 0.0067 m, outside it; the
// diagonal (0.1,0.1) is about 0.141 px, still inside. A final point near the first is dropped too,
// and fewer than three kept points build nothing: the last two cases keep only (0,0) and (60,0).
INSTANTIATE_TEST_SUITE_P(
    Loop, LoopWithRepeatedPoints,
    testing::Values(
        RepeatedPointsCase{"repeated", {{0, 0}, {0, 0}, {60, 0}, {60, 60}}, {{0, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"nearRepeated", {{0, 0}, {0.1f, 0.1f}, {60, 0}, {60, 60}}, {{0, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"runOfRepeats", {{0, 0}, {60, 0}, {60, 0}, {60.1f, 0}, {60, 0}, {60, 60}},
                           {{0, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"justBeyondTheSlop", {{0, 0}, {0.2f, 0}, {60, 0}, {60, 60}},
                           {{0, 0}, {0.2f, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"closingPairRepeated", {{0, 0}, {60, 0}, {60, 60}, {0, 0}}, {{0, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"closingPairNear", {{0, 0}, {60, 0}, {60, 60}, {0.1f, 0}, {0, 0.1f}},
                           {{0, 0}, {60, 0}, {60, 60}}},
        RepeatedPointsCase{"onePointOverAndOver", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {}},
        RepeatedPointsCase{"twoDistinctPoints", {{0, 0}, {0, 0}, {60, 0}, {60, 0}, {0, 0}}, {}},
        RepeatedPointsCase{"thirdPointOnTheFirst", {{0, 0}, {60, 0}, {0.1f, 0}}, {}}),
    physicstest::CaseName());

// The contour finder lists outer contours anticlockwise in the window; a chain collides on
// the right of its edges only. Either way round, the built loop is solid on its outside.
struct WindingCase {
    const char* name;
    std::vector<b2Vec2> pixels;
};

class LoopWinding : public Loops, public testing::WithParamInterface<WindingCase> {};

TEST_P(LoopWinding, TheSolidSideFacesAwayFromTheEnclosedArea) {
    ofxBox2dLoop loop;
    add(loop, GetParam().pixels);
    ASSERT_TRUE(loop.createShape(&world, true));
    const std::vector<b2Vec2> points = chainPoints(loop);
    // Both orders must come out with a positive sum. For the contour finder's order the raw pixel
    // sum is −80000, so the builder has to reverse that list while keeping every point.
    EXPECT_GT(twiceSignedArea(points), 0.0f);
    EXPECT_EQ(points.size(), GetParam().pixels.size());
}

TEST_P(LoopWinding, ABallDroppedOntoTheLoopBouncesOffItsOutside) {
    ofxBox2dLoop loop;
    add(loop, GetParam().pixels);
    ASSERT_TRUE(loop.createShape(&world, true));
    ofxBox2dCircle ball;
    ball.createShape(&world, 400, 200, 20, false);
    // The loop's top edge lies at 300 px and the ball's radius is 20 px, so a ball resting on it
    // has its centre at 280 px, about 9.333 m.
    const float restingY = (300.0f - 20.0f) / 30.0f;
    float lowest = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 120; ++i) {
        const float before = ball.body->GetLinearVelocity().y;
        world.Step(1.0f / 60.0f, 8, 3);
        lowest = std::max(lowest, ball.body->GetPosition().y);
        // Gravity acts along +y, so a bounce shows as the y velocity turning from positive before
        // a step to negative after it.
        bounced = bounced || (before > 0.0f && ball.body->GetLinearVelocity().y < 0.0f);
    }
    EXPECT_TRUE(bounced);
    // The lowest centre may sink at most 0.05 m, 1.5 px, past the resting height, so the ball
    // never enters the square.
    EXPECT_LT(lowest, restingY + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, LoopWinding,
    testing::Values(WindingCase{"asTheContourFinderListsIt", {{300, 300}, {300, 500}, {500, 500}, {500, 300}}},
                    WindingCase{"theOtherWay", {{300, 300}, {500, 300}, {500, 500}, {300, 500}}}),
    physicstest::CaseName());

}  // namespace
