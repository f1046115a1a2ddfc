#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "FaceFinder.h"
#include "ProgramUnderTest.h"

namespace {

using Clock = std::chrono::steady_clock;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Moves the mouse from (x0, y0) to (x1, y1) in steps, as a hand does.
void moveInSteps(const e2e::ProgramUnderTest& program, float x0, float y0, float x1, float y1, int steps,
                 double secondsPerStep) {
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        program.moveMouse(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
        pause(secondsPerStep);
    }
}

struct Grab {
    bool held = false;
    float x = 0.0f;        // where the mouse is now, holding the ball
    float y = 0.0f;
    float offsetX = 0.0f;  // ball centre minus the grabbed point, once lifted
    float offsetY = 0.0f;
};

// Presses the button on the bouncing ball: waits for a slow moment (the top of a bounce),
// presses where the ball is heading, and checks the grab by lifting the ball 60 pixels.
Grab grabBall(e2e::ProgramUnderTest& program, int button) {
    Grab grab;
    for (int attempt = 0; attempt < 300; ++attempt) {
        const auto t0 = Clock::now();
        const e2e::FacePosition a = e2e::findFace(program.screenshot());
        const auto t1 = Clock::now();
        const e2e::FacePosition b = e2e::findFace(program.screenshot());
        if (!a.found || !b.found) continue;
        const float dt = std::chrono::duration<float>(t1 - t0).count();
        const float vx = (b.x - a.x) / dt;
        const float vy = (b.y - a.y) / dt;
        if (std::hypot(vx, vy) > 250.0f || b.y < 90.0f) continue;

        const float pressX = b.x + vx * dt;
        const float pressY = b.y + vy * dt;
        program.moveMouse(static_cast<int>(pressX), static_cast<int>(pressY));
        program.pressButton(button);
        pause(0.1);
        const e2e::FacePosition atPress = e2e::findFace(program.screenshot());
        moveInSteps(program, pressX, pressY, pressX, pressY - 60.0f, 6, 0.03);
        pause(0.4);
        const e2e::FacePosition lifted = e2e::findFace(program.screenshot());
        if (atPress.found && lifted.found &&
            distance(lifted.x, lifted.y, atPress.x, atPress.y - 60.0f) < 12.0f) {
            grab.held = true;
            grab.x = pressX;
            grab.y = pressY - 60.0f;
            grab.offsetX = lifted.x - grab.x;
            grab.offsetY = lifted.y - grab.y;
            return grab;
        }
        program.releaseButton(button);
        pause(0.2);
    }
    return grab;
}

TEST(Grabbing, TheBallFollowsADragAndFliesOnWhenReleased) {
    e2e::ProgramUnderTest program("grab_drag_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();

    Grab grab = grabBall(program, 1);
    ASSERT_TRUE(grab.held) << "could not press on the ball";

    // a slow drag across the window: the grabbed point stays under the mouse, and the
    // centre, free to swing about that point, stays as far from it as at the grab
    const float reach = std::hypot(grab.offsetX, grab.offsetY) + 4.0f;
    moveInSteps(program, grab.x, grab.y, 360, 250, 20, 0.03);
    pause(0.6);
    const e2e::Image held = program.screenshot();
    held.savePpm("grab_drag_held.ppm");
    const e2e::FacePosition atTarget = e2e::findFace(held);
    ASSERT_TRUE(atTarget.found);
    EXPECT_LT(distance(atTarget.x, atTarget.y, 360, 250), reach);
    pause(0.5);
    const e2e::FacePosition stillHeld = e2e::findFace(program.screenshot());
    ASSERT_TRUE(stillHeld.found);
    EXPECT_LT(distance(stillHeld.x, stillHeld.y, 360, 250), reach) << "held against gravity";

    // a quick drag to the right and a release: the ball keeps going right on its own
    moveInSteps(program, 360, 250, 460, 250, 5, 0.02);
    program.releaseButton(1);
    const e2e::FacePosition released = e2e::findFace(program.screenshot());
    ASSERT_TRUE(released.found);
    float farthest = released.x;
    const auto end = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < end) {
        const e2e::FacePosition f = e2e::findFace(program.screenshot());
        if (f.found) farthest = std::max(farthest, f.x);
    }
    EXPECT_GT(farthest, released.x + 30.0f) << "thrown, not dropped";

    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

TEST(Grabbing, EscWhileHoldingTheBallEndsTheProgramCleanly) {
    e2e::ProgramUnderTest program("grab_escape_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();

    const Grab grab = grabBall(program, 3);  // any button grabs
    ASSERT_TRUE(grab.held) << "could not press on the ball";

    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
    const std::string log = program.log();
    EXPECT_EQ(log.find("Assertion"), std::string::npos) << log;
    EXPECT_EQ(log.find("Segmentation"), std::string::npos) << log;
}

}  // namespace
