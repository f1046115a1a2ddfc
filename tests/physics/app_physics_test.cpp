/*
 * Runs the whole application in a real GLUT window and checks how setup wires the world, walls,
 * ball and mouse listeners, how the ball falls over driven frames, how each draw recolours the
 * ball and paints its face, how the window's mouse callbacks grab and release it, and that
 * destroying the application while holding lets go. Members initialise in declaration order, so
 * the clock and window exist before the application is built, and the application is destroyed
 * first. SetUp hands the application to the window, and runFrames then advances it one idle and
 * display pair per frame.
 */
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "GlTestWindow.h"
#include "ManualClock.h"
#include "PhysicsTestSupport.h"
#include "ofMain.h"
#include "testApp.h"

using physicstest::metres;

namespace {

// The application in a real 720 x 616 toolkit window, run frame by frame on a clock that only
// the frame-rate cap's waits move: every frame lasts a 60th of a second.
class AppPhysics : public testing::Test {
protected:
    void SetUp() override {
        // Starting the app runs its setup and one update that steps by 0, so tests begin with the
        // ball at its spawn point.
        window.startApp(app.get());
    }

    // Each iteration is one frame in the order GLUT calls them: idle, which updates the world,
    // then display.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) {
            window.idleStep();
            window.displayStep();
        }
    }

    // Converts the body's position in metres to window pixels at the program's scale of 30.
    b2Vec2 ballPixels() const { return 30.0f * app->ball.body->GetPosition(); }

    ManualClock clock;
    ofAppGlutWindow& window = gltest::openFreshWindow();
    std::unique_ptr<testApp> app = std::make_unique<testApp>();
};

TEST_F(AppPhysics, SetupMakesTheWorldTheWallsTheBallAndTheGrabbing) {
    ASSERT_NE(app->world, nullptr);
    EXPECT_EQ(app->world, app->box2d.world);
    EXPECT_EQ(app->ball.world, app->world);
    // A size of exactly 1 on each event means setup registered the grab listeners once.
    EXPECT_EQ(ofEvents.mousePressed.size(), 1u);
    EXPECT_EQ(ofEvents.mouseDragged.size(), 1u);
    EXPECT_EQ(ofEvents.mouseReleased.size(), 1u);

    // Four children make a closed rectangle; two opposite corners 20 pixels inside the 720 x 616
    // window pin its size and place.
    const auto& loop = *static_cast<const b2ChainShape*>(app->box2d.boundsBody->GetFixtureList()->GetShape());
    ASSERT_EQ(loop.GetChildCount(), 4);
    for (const b2Vec2& corner : {metres(20, 20), metres(700, 596)}) {
        bool found = false;
        for (int i = 0; i < 4; ++i) found = found || (loop.m_vertices[i] - corner).Length() < 1e-5f;
        EXPECT_TRUE(found) << corner.x << "," << corner.y;
    }

    // The update right after setup stepped by 0: the ball has not moved yet.
    ASSERT_NE(app->ball.body, nullptr);
    EXPECT_EQ(app->ball.body->GetType(), b2_dynamicBody);
    EXPECT_EQ(app->ball.body->GetPosition(), metres(100, 100));
    EXPECT_EQ(app->ball.body->GetFixtureList()->GetShape()->m_radius, 20.0f / 30.0f);
}

TEST_F(AppPhysics, TheBallFallsAndStaysInsideTheWalls) {
    // 40 frames of a 60th of a second each, about two thirds of a second.
    runFrames(40);
    const b2Vec2 p = ballPixels();
    EXPECT_GT(p.y, 110.0f);
    // The ball's radius is 20; allowing 19 tolerates a pixel of sinking into the bottom wall.
    EXPECT_LT(p.y, 596.0f - 19.0f);
    EXPECT_NEAR(p.x, 100.0f, 0.01f);
}

TEST_F(AppPhysics, EveryDrawGivesTheBallANewRandomColourAtHalfAlphaAndDrawsItsFace) {
    // A fixed seed makes the two random colours repeatable.
    ofSeedRandom(3);
    int reds[2];
    for (int& red : reds) {
        ofClear();
        ofSetupScreen(720, 616);
        app->draw();
        EXPECT_GE(app->ball.red, 50);
        EXPECT_LT(app->ball.red, 255);
        EXPECT_GE(app->ball.green, 50);
        EXPECT_GE(app->ball.blue, 50);
        EXPECT_EQ(app->ball.alpha, 127);
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        red = app->ball.red;
    }
    EXPECT_NE(reds[0], reds[1]);
    // No frames have run, so the ball is still at (100, 100), and its pupils lie 8 pixels left or
    // right of it and 6 above.
    EXPECT_TRUE(gltest::near(gltest::pixelAt(92, 94), 0, 0, 0));   // left pupil
    EXPECT_TRUE(gltest::near(gltest::pixelAt(108, 94), 0, 0, 0));  // right pupil
    EXPECT_FALSE(gltest::isWhite(gltest::pixelAt(100, 110)));
}

TEST_F(AppPhysics, TheWindowsMouseGrabsDragsAndReleasesTheBall) {
    runFrames(1);
    const b2Vec2 p = ballPixels();
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, static_cast<int>(p.x), static_cast<int>(p.y));
    ASSERT_NE(app->box2d.mouseJoint, nullptr);
    window.mouseMotion(400, 300);
    // Sixty frames, one simulated second, for the joint to pull the ball to the target.
    runFrames(60);
    EXPECT_LT((ballPixels() - b2Vec2(400, 300)).Length(), 20.0f);
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 400, 300);
    EXPECT_EQ(app->box2d.mouseJoint, nullptr);
}

TEST_F(AppPhysics, DestroyingTheApplicationWhileTheBallIsHeldLetsGoOfEverything) {
    runFrames(1);
    const b2Vec2 p = ballPixels();
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, static_cast<int>(p.x), static_cast<int>(p.y));
    ASSERT_NE(app->box2d.mouseJoint, nullptr);
    // Destroying the application while the joint exists must still remove every listener it
    // registered.
    app.reset();
    EXPECT_EQ(ofEvents.mousePressed.size(), 0u);
    EXPECT_EQ(ofEvents.mouseReleased.size(), 0u);
}

}  // namespace
