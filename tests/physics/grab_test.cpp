/*
 * Checks ofxBox2d's mouse grabbing, with mouse events raised straight through the toolkit's event
 * objects and the world stepped by hand at 60 steps a second. The tests cover that listeners live
 * as long as the wrapper and that nothing happens without a world. They check that a press grabs
 * only inside a dynamic body's own shape, and they pin down the mouse joint's bodies, anchor and
 * spring. They also check how extra buttons, holding, dragging, throwing and waking behave, and
 * that the held body's destruction is forgotten. The Grabbing fixture builds the program's scene,
 * so each press lands on known geometry.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "PhysicsTestSupport.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dLoop.h"

using physicstest::drag;
using physicstest::metres;
using physicstest::press;
using physicstest::release;

namespace {

constexpr float dt = 1.0f / 60.0f;

// Grabbing is registered but setup never ran, so every event must be a harmless no-op.
TEST(GrabbingWithoutWorld, PressesDragsAndReleasesChangeNothing) {
    ofxBox2d box2d;
    box2d.registerGrabbing();
    press(100, 100);
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    drag(150, 150);
    release(150, 150);
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world, nullptr);
}

TEST(GrabbingRegistration, AWrapperListensToTheThreeMouseEventsUntilItIsDestroyed) {
    // Sizes are taken relative to the start, so the test holds however many listeners already
    // exist; mouseMoved is expected to have none at all.
    const std::size_t pressed = ofEvents.mousePressed.size();
    const std::size_t dragged = ofEvents.mouseDragged.size();
    const std::size_t released = ofEvents.mouseReleased.size();
    {
        ofxBox2d box2d;
        box2d.registerGrabbing();
        EXPECT_EQ(ofEvents.mousePressed.size(), pressed + 1);
        EXPECT_EQ(ofEvents.mouseDragged.size(), dragged + 1);
        EXPECT_EQ(ofEvents.mouseReleased.size(), released + 1);
        EXPECT_EQ(ofEvents.mouseMoved.size(), 0u);
    }
    EXPECT_EQ(ofEvents.mousePressed.size(), pressed);
    EXPECT_EQ(ofEvents.mouseDragged.size(), dragged);
    EXPECT_EQ(ofEvents.mouseReleased.size(), released);
}

// The program's scene: walls 20 pixels inside the window, a ball and a static strip. The
// ball sits where its geometry is exact in floats: centre (120, 150), radius 15 pixels, so
// its centre is (4, 5) metres and its radius 0.5 metres.
class Grabbing : public testing::Test {
protected:
    void SetUp() override {
        box2d.setup();
        box2d.setBounds(20, 20, 680, 576, false);
        box2d.registerGrabbing();
        ball.createShape(box2d.world, 120, 150, 15, false);
        for (const auto& p : {b2Vec2(300, 300), b2Vec2(300, 400), b2Vec2(400, 400), b2Vec2(400, 300)}) {
            strip.addVertex(p.x, p.y);
        }
        // A closed static loop with corners from (300, 300) to (400, 400), a shape a press must
        // not grab.
        ASSERT_TRUE(strip.createShape(box2d.world, true));
    }

    b2MouseJoint* joint() const { return static_cast<b2MouseJoint*>(box2d.mouseJoint); }

    ofxBox2d box2d;
    ofxBox2dCircle ball;
    ofxBox2dLoop strip;
};

struct PressCase {
    const char* name;
    int x, y;
    bool grabs;
};

class PressOn : public Grabbing, public testing::WithParamInterface<PressCase> {};

TEST_P(PressOn, GrabsOnlyInsideTheBallsCircleRimIncluded) {
    const PressCase& c = GetParam();
    press(c.x, c.y);
    // A grab creates exactly one joint in the world, and a miss creates none.
    ASSERT_EQ(box2d.mouseJoint != nullptr, c.grabs);
    EXPECT_EQ(box2d.world->GetJointCount(), c.grabs ? 1 : 0);
    drag(c.x + 30, c.y + 30);
    if (c.grabs) {
        // The drag moves the target to the new point, converted to metres.
        EXPECT_EQ(joint()->GetTarget(), metres(c.x + 30, c.y + 30));
    }
    release(c.x + 30, c.y + 30);
    // Release clears the joint whether or not a press grabbed anything.
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
}

// boundingSquareCorner is 14 pixels off on each axis, 19.8 from the centre: inside the ball's
// bounding square but outside its radius of 15. justOutsideRim is 16 out, while the four rim cases
// are exactly 15 out and still grab.
INSTANTIATE_TEST_SUITE_P(Grabbing, PressOn,
                         testing::Values(PressCase{"emptySpace", 500, 100, false},
                                         PressCase{"leftWall", 20, 300, false},
                                         PressCase{"bottomWall", 400, 596, false},
                                         PressCase{"stripEdge", 300, 350, false},
                                         PressCase{"insideStrip", 350, 350, false},
                                         PressCase{"boundingSquareCorner", 134, 164, false},
                                         PressCase{"justOutsideRim", 136, 150, false},
                                         PressCase{"centre", 120, 150, true},
                                         PressCase{"rimRight", 135, 150, true},
                                         PressCase{"rimBottom", 120, 165, true},
                                         PressCase{"rimLeft", 105, 150, true},
                                         PressCase{"rimTop", 120, 135, true}),
                         physicstest::CaseName());

struct BodyTypeCase {
    const char* name;
    b2BodyType type;
    bool grabs;
};

class PressOnBodyOfType : public Grabbing, public testing::WithParamInterface<BodyTypeCase> {};

// Only the body type changes, and the press hits the centre, so the type alone decides the grab.
TEST_P(PressOnBodyOfType, OnlyDynamicBodiesAreGrabbed) {
    ball.body->SetType(GetParam().type);
    press(120, 150);
    EXPECT_EQ(box2d.mouseJoint != nullptr, GetParam().grabs);
}

INSTANTIATE_TEST_SUITE_P(Grabbing, PressOnBodyOfType,
                         testing::Values(BodyTypeCase{"dynamic", b2_dynamicBody, true},
                                         BodyTypeCase{"kinematic", b2_kinematicBody, false},
                                         BodyTypeCase{"static", b2_staticBody, false}),
                         physicstest::CaseName());

TEST_F(Grabbing, TheJointPullsTheBallFromTheGroundBodyWithTheBallsSpring) {
    // An off-centre press shows the anchor sits at the pressed point rather than at the body's
    // centre.
    press(125, 140);
    ASSERT_NE(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.mouseJoint->GetType(), e_mouseJoint);
    EXPECT_EQ(box2d.mouseJoint->GetBodyA(), box2d.groundBody);
    EXPECT_EQ(box2d.mouseJoint->GetBodyB(), ball.body);
    EXPECT_FALSE(box2d.mouseJoint->GetCollideConnected());
    EXPECT_EQ(joint()->GetTarget(), metres(125, 140));
    EXPECT_EQ(joint()->GetAnchorB(), metres(125, 140));

    const float mass = ball.body->GetMass();
    // Radius 0.5 metres gives area pi * 0.25 and, at density 10, a mass of about 7.854.
    EXPECT_NEAR(mass, 10.0f * b2_pi * 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(joint()->GetMaxForce(), 1000.0f * mass);
    // A 5 Hz spring with damping ratio 0.7 on the ball's mass.
    const float omega = 2.0f * b2_pi * 5.0f;
    // omega = 10 pi, about 31.4, so the stiffness is about 7.854 * 987 = 7751 and the damping
    // about 2 * 7.854 * 0.7 * 31.4 = 345.
    EXPECT_FLOAT_EQ(joint()->GetStiffness(), mass * omega * omega);
    EXPECT_FLOAT_EQ(joint()->GetDamping(), 2.0f * mass * 0.7f * omega);
}

class AnyButton : public Grabbing, public testing::WithParamInterface<int> {};

TEST_P(AnyButton, GrabsAndItsReleaseDrops) {
    press(120, 150, GetParam());
    ASSERT_NE(box2d.mouseJoint, nullptr);
    release(120, 150, GetParam());
    EXPECT_EQ(box2d.mouseJoint, nullptr);
}

// GLUT numbers the buttons left, middle, right.
std::string buttonName(const testing::TestParamInfo<int>& button) {
    // The index comes straight from the parameter, which runs 0 to 2 only.
    return std::array<const char*, 3>{"left", "middle", "right"}[button.param];
}

INSTANTIATE_TEST_SUITE_P(Grabbing, AnyButton, testing::Values(0, 1, 2), buttonName);

TEST_F(Grabbing, ASecondButtonWhileHoldingMakesNoSecondJointAndEitherReleaseDrops) {
    press(120, 150, 0);
    b2Joint* held = box2d.mouseJoint;
    ASSERT_NE(held, nullptr);
    // A right-button press elsewhere on the ball while the left holds it.
    press(125, 150, 2);
    EXPECT_EQ(box2d.mouseJoint, held);
    EXPECT_EQ(box2d.world->GetJointCount(), 1);
    // The target stays at the first press, so the second press changed nothing.
    EXPECT_EQ(joint()->GetTarget(), metres(120, 150));
    release(125, 150, 2);
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
    // The first button's later release finds no joint and must do nothing.
    release(120, 150, 0);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
}

TEST_F(Grabbing, AStillHeldBallHangsByTheGrabbedPointAgainstGravity) {
    // The press is 10 pixels above the centre, a third of a metre.
    press(120, 140);
    physicstest::stepFor(box2d, 2.0f, dt);
    const b2Vec2 held = metres(120, 140);
    EXPECT_EQ(joint()->GetTarget(), held);
    // The spring stretches by g / omega^2, about a centimetre.
    EXPECT_LT((joint()->GetAnchorB() - held).Length(), 0.02f);
    // After two seconds the ball hangs with its centre a third of a metre below the anchor; the
    // spring stretches by g / omega^2 = 9.81 / 987, about 0.01 metres.
    EXPECT_NEAR((ball.body->GetPosition() - held).Length(), 10.0f / 30.0f, 0.01f);
}

TEST_F(Grabbing, TheGrabbedPointNotTheCentreFollowsTheTarget) {
    press(120, 140);
    drag(300, 200);
    physicstest::stepFor(box2d, 2.0f, dt);
    const b2Vec2 target = metres(300, 200);
    EXPECT_LT((joint()->GetAnchorB() - target).Length(), 0.02f);
    const b2Vec2 centre = ball.body->GetPosition();
    EXPECT_NEAR((centre - target).Length(), 10.0f / 30.0f, 0.01f);
    // The centre hangs below the grabbed point.
    EXPECT_GT(centre.y, target.y + 0.3f);
}

TEST_F(Grabbing, AThrownBallKeepsItsVelocity) {
    // Rebuilds the ball at (200, 300), clear of the other shapes, so it can be thrown freely.
    ball.createShape(box2d.world, 200, 300, 15, false);
    press(200, 300);
    for (int i = 1; i <= 10; ++i) {
        // Each step moves the target 8 pixels right and 4 up; over a 60th of a second that is 16
        // metres a second right and 8 up.
        drag(200 + 8 * i, 300 - 4 * i);
        physicstest::step(box2d, dt);
    }
    const b2Vec2 thrown = ball.body->GetLinearVelocity();
    EXPECT_GT(thrown.x, 5.0f);
    EXPECT_LT(thrown.y, -2.0f);
    release(280, 260);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
    // Releasing removes the joint without touching the body's velocity.
    EXPECT_EQ(ball.body->GetLinearVelocity(), thrown);
    physicstest::step(box2d, dt);
    EXPECT_FLOAT_EQ(ball.body->GetLinearVelocity().x, thrown.x);
    // One free step changes only y, by gravity's 9.81 times dt, with y growing downwards.
    EXPECT_FLOAT_EQ(ball.body->GetLinearVelocity().y, thrown.y + 9.81f * dt);
}

TEST_F(Grabbing, ASleepingBallWakesAtThePressAndAtEveryDragThatMovesTheTarget) {
    ball.body->SetAwake(false);
    press(120, 150);
    EXPECT_TRUE(ball.body->IsAwake());
    ball.body->SetAwake(false);
    drag(130, 150);
    EXPECT_TRUE(ball.body->IsAwake());
}

TEST_F(Grabbing, AHeldBallThatFellAsleepWakesAtADragThatLeavesTheTargetWhereItWas) {
    press(120, 150);
    // Steps at most ten simulated seconds, stopping as soon as the held ball sleeps.
    for (int i = 0; i < 60 * 10 && ball.body->IsAwake(); ++i) physicstest::step(box2d, dt);
    ASSERT_FALSE(ball.body->IsAwake()) << "a ball held still goes to sleep";
    // A drag to the same point must still wake the ball even though the target does not move.
    drag(120, 150);
    EXPECT_EQ(joint()->GetTarget(), metres(120, 150));
    EXPECT_TRUE(ball.body->IsAwake());
}

TEST_F(Grabbing, AHeldBodyDestroyedByTheWorldIsForgottenAndTheNextPressGrabsAgain) {
    press(120, 150);
    ASSERT_NE(box2d.mouseJoint, nullptr);
    // Destroying the body also destroys its joint, and the wrapper must forget the joint rather
    // than keep a dangling pointer.
    ball.destroyShape();
    EXPECT_EQ(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
    // Events after the loss must not touch the destroyed joint.
    drag(130, 150);
    release(130, 150);
    EXPECT_EQ(box2d.world->GetJointCount(), 0);
    // A new body at the same place must be grabbable by the next press.
    ball.createShape(box2d.world, 120, 150, 15, false);
    press(120, 150);
    EXPECT_NE(box2d.mouseJoint, nullptr);
    EXPECT_EQ(box2d.mouseJoint->GetBodyB(), ball.body);
}

}  // namespace
