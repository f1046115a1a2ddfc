#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FaceFinder.h"
#include "ProgramRoot.h"
#include "ProgramUnderTest.h"
#include "TestMovie.h"

#ifndef PROGRAM
#error "PROGRAM must name the built program"
#endif

namespace {

using Clock = std::chrono::steady_clock;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Moves the mouse from (x0, y0) to (x1, y1) in steps, as a hand does, at the program's pace:
// after each step it waits for two drawn frames, so that the program has seen the step.
void moveInSteps(const e2e::ProgramUnderTest& program, float x0, float y0, float x1, float y1, int steps,
                 double secondsPerStep) {
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        program.moveMouse(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
        pause(secondsPerStep);
        program.afterFrames(2);
    }
}

struct Hold {
    bool held = false;
    e2e::FacePosition last;  // the ball in the last screenshot looked at
};

// How far the ball's centre may be from the mouse holding it: the grabbed point lies inside
// the ball, within 20 pixels of its centre, and the joint holds that point at the mouse give
// or take a few pixels, more so while the ball swings about it.
constexpr float heldReach = 24.0f;

// Whether the ball's centre comes within reach of a mouse at (x, y), given `catchUp` seconds
// to get there, and then stays there for at least 1.5 seconds and 10 drawn frames. The world
// steps by the frames' durations, so that is 1.5 seconds of the ball's own time too: a free
// ball, even at the top of a bounce, leaves a circle of 24 pixels within 0.9 seconds.
Hold ballHeldNear(const e2e::ProgramUnderTest& program, float x, float y, double catchUp) {
    Hold hold;
    const auto deadline = Clock::now() + std::chrono::duration<double>(catchUp);
    const auto near = [&](const e2e::FacePosition& f) { return f.found && distance(f.x, f.y, x, y) < heldReach; };
    for (hold.last = e2e::findFace(program.screenshot()); !near(hold.last);
         hold.last = e2e::findFace(program.afterFrames(1))) {
        if (Clock::now() >= deadline) return hold;
    }
    const auto start = Clock::now();
    for (int frames = 0; secondsSince(start) < 1.5 || frames < 10; ++frames) {
        const e2e::Image shot = program.afterFrames(1);
        if (shot.width == 0) return hold;
        hold.last = e2e::findFace(shot);
        if (!near(hold.last)) return hold;
    }
    hold.held = true;
    return hold;
}

struct Grab {
    bool held = false;
    float x = 0.0f;  // where the mouse is now, holding the ball
    float y = 0.0f;
};

// Presses the button on the bouncing ball: waits for a slow moment (the top of a bounce,
// where the ball moves at most 3 pixels from one drawn frame to the next), presses where the
// ball is heading, and checks the grab by lifting the ball 60 pixels and seeing it held there.
Grab grabBall(e2e::ProgramUnderTest& program, int button) {
    Grab grab;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
        const e2e::FacePosition a = e2e::findFace(program.afterFrames(1));
        const e2e::FacePosition b = e2e::findFace(program.afterFrames(1));
        if (!a.found || !b.found || distance(a.x, a.y, b.x, b.y) > 3.0f || b.y < 90.0f) continue;

        const float pressX = 2 * b.x - a.x;
        const float pressY = 2 * b.y - a.y;
        program.moveMouse(static_cast<int>(pressX), static_cast<int>(pressY));
        program.pressButton(button);
        program.afterFrames(2);
        moveInSteps(program, pressX, pressY, pressX, pressY - 60.0f, 6, 0.03);
        if (ballHeldNear(program, pressX, pressY - 60.0f, 10.0).held) {
            grab.held = true;
            grab.x = pressX;
            grab.y = pressY - 60.0f;
            return grab;
        }
        program.releaseButton(button);
        program.afterFrames(2);
    }
    return grab;
}

// The program on a still movie: nothing moves in it, so no strip of a moving object pushes
// the ball about while the test holds it.
class Grabbing : public testing::Test {
protected:
    void SetUp() override { testmovie::writeStillMovie(root.movie().string(), 720, 576, 50, 25); }

    std::unique_ptr<e2e::ProgramUnderTest> start(const std::string& logPath) const {
        return std::make_unique<e2e::ProgramUnderTest>(PROGRAM, root.workingDirectory(), logPath);
    }

    const e2e::ProgramRoot root{"grab_e2e"};
};

TEST_F(Grabbing, TheBallFollowsADragAndFliesOnWhenReleased) {
    const auto program = start("grab_drag_test.log");
    ASSERT_NE(program->waitForWindow(120), 0ul) << program->log();

    // a slow drag across the window: the ball comes along and hangs from the mouse
    const Grab grab = grabBall(*program, 1);
    ASSERT_TRUE(grab.held) << "could not press on the ball";
    moveInSteps(*program, grab.x, grab.y, 360, 250, 20, 0.03);
    const Hold atTarget = ballHeldNear(*program, 360, 250, 60.0);
    EXPECT_TRUE(atTarget.held) << "the ball at (" << atTarget.last.x << ", " << atTarget.last.y
                               << ") is not held within " << heldReach << " pixels of the mouse at (360, 250)";
    if (!atTarget.held) program->screenshot().savePpm("grab_drag_held.ppm");

    // a quick drag to the right, 250 pixels a second, and a release on the move: the ball
    // keeps going right on its own
    std::vector<std::pair<int, int>> path;
    for (int x = 365; x <= 510; x += 5) path.emplace_back(x, 250);
    program->dragAndRelease(path, 0.02, 1);
    const e2e::FacePosition released = e2e::findFace(program->screenshot());
    ASSERT_TRUE(released.found);
    const auto releasedAt = Clock::now();
    float farthest = released.x;
    for (int frames = 0; secondsSince(releasedAt) < 0.3 || frames < 5; ++frames) {
        const e2e::Image shot = program->afterFrames(1);
        ASSERT_GT(shot.width, 0) << "the program stopped drawing";
        const e2e::FacePosition f = e2e::findFace(shot);
        if (f.found) farthest = std::max(farthest, f.x);
    }
    EXPECT_GT(farthest, released.x + 30.0f) << "thrown, not dropped";

    program->key("Escape");
    EXPECT_EQ(program->waitForExit(10), 0) << program->log();
}

TEST_F(Grabbing, EscWhileHoldingTheBallEndsTheProgramCleanly) {
    const auto program = start("grab_escape_test.log");
    ASSERT_NE(program->waitForWindow(120), 0ul) << program->log();

    const Grab grab = grabBall(*program, 3);  // any button grabs
    ASSERT_TRUE(grab.held) << "could not press on the ball";

    program->key("Escape");
    EXPECT_EQ(program->waitForExit(10), 0) << program->log();
    const std::string log = program->log();
    EXPECT_EQ(log.find("Assertion"), std::string::npos) << log;
    EXPECT_EQ(log.find("Segmentation"), std::string::npos) << log;
}

}  // namespace
