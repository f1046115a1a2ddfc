#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdint>

// Leaks are checked in each test, right after the application is gone, while the system's
// graphics libraries are still loaded. At the process's end the GL dispatch library unloads
// the driver before the sanitizer looks, and the blocks that the driver keeps from its own
// globals would show up as leaks of an unknown module.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
#endif

#include "GlTestWindow.h"
#include "ManualClock.h"
#include "ofMain.h"
#include "testApp.h"

namespace {

constexpr float pixelsPerMetre = 30.0f;

// The tests capture standard error; the sanitizer's reports go to a copy of it that is not
// captured, so that they are seen even when a report ends the process.
void keepSanitizerReportsVisible() {
#if defined(__SANITIZE_ADDRESS__)
    static const int reports = dup(STDERR_FILENO);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::uintptr_t>(reports)));
#endif
}

// True when LeakSanitizer finds allocations that nothing points to any more; it reports
// them. Without the sanitizer there is nothing to check.
bool leaksFound() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// Stands between the world and the physics wrapper as the world's destruction listener: passes
// every goodbye on to the wrapper and notes the joints that the world destroyed with a body.
class GoodbyeRecorder : public b2DestructionListener {
public:
    void attachTo(ofxBox2d& box2d) {
        wrapper = &box2d;
        box2d.world->SetDestructionListener(this);
    }
    void SayGoodbye(b2Joint* joint) override {
        joints.push_back(joint);
        wrapper->SayGoodbye(joint);
    }
    void SayGoodbye(b2Fixture* fixture) override { wrapper->SayGoodbye(fixture); }

    std::vector<const b2Joint*> joints;

private:
    ofxBox2d* wrapper = nullptr;
};

// The application in a real window on the generated movie, run through the main loop's steps
// until the tracker has current blobs and their strips are in the world, then destroyed as the
// toolkit's exit handler destroys it. Built with AddressSanitizer, a call into the deleted
// world or a use of a freed body or joint fails the run, and LeakSanitizer fails it for any
// allocation of ours left behind.
class Shutdown : public testing::Test {
protected:
    void SetUp() override {
        const std::string movie = ofToDataPath("city02BIG.mov");
        ASSERT_TRUE(std::filesystem::exists(movie)) << "no movie at " << movie << " from "
                                                    << std::filesystem::current_path()
                                                    << ": run scripts/prepare-data.sh <build folder>";
        keepSanitizerReportsVisible();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        capturing = true;
        window.startApp(app.get());
    }

    // A test that stopped early hands back what it captured, its own failures among it.
    void TearDown() override {
        if (capturing) std::fputs(printed().c_str(), stdout);
    }

    void cycle() {
        window.idleStep();
        window.displayStep();
    }

    // Main-loop cycles until the world holds strips, for at most 30 s of the movie. Each
    // cycle lasts a 60th of a second on the test's clock, so that every movie frame is
    // analysed however slowly the cycles run.
    bool runUntilStrips() {
        for (int i = 0; i < 30 * 60; ++i) {
            cycle();
            if (stripsInTheWorld() > 0) return true;
        }
        return false;
    }

    int stripsInTheWorld() const {
        int count = 0;
        for (int i = 0; i < app->tracker.stripCount; ++i) {
            const b2Body* body = app->tracker.strips[i].body;
            count += body != nullptr && body->GetWorld() == app->world ? 1 : 0;
        }
        return count;
    }

    b2Vec2 ballPixels() const { return pixelsPerMetre * app->ball.body->GetPosition(); }

    // The exit handler's steps: the movie system closed, the application's exit, and the
    // application deleted through its base.
    void endAsTheExitHandlerDoes() {
        ofVideoPlayer::closeAll();
        ofBaseApp* base = app.release();
        base->exit();
        delete base;
    }

    // Everything written to standard output and standard error since the set-up.
    std::string printed() {
        capturing = false;
        const std::string out = testing::internal::GetCapturedStdout();
        return out + testing::internal::GetCapturedStderr();
    }

    ManualClock clock;  // moved only by the frame-rate cap's waits
    ofAppGlutWindow& window = gltest::ensureWindow();
    GoodbyeRecorder goodbyes;  // outlives the application, whose world may call it
    std::unique_ptr<testApp> app = std::make_unique<testApp>();
    bool capturing = false;
};

TEST_F(Shutdown, AfterStripsWereMadeNothingTouchesTheDeletedWorld) {
    ASSERT_TRUE(runUntilStrips()) << "no strips within 30 s of the movie";
    cycle();  // the strips of one draw replaced by those of the next
    ASSERT_FALSE(app->tracker.currentBlobs.empty());
    const int strips = stripsInTheWorld();
    ASSERT_GT(strips, 0);
    EXPECT_EQ(app->world->GetBodyCount(), 3 + strips) << "ground, walls, ball and the strips of the last draw";

    endAsTheExitHandlerDoes();
    const std::string output = printed();

    EXPECT_EQ(output, "");
    EXPECT_EQ(ofEvents.mousePressed.size(), 0u) << "the grabbing must not outlive the application";
    EXPECT_EQ(ofEvents.mouseDragged.size(), 0u);
    EXPECT_EQ(ofEvents.mouseReleased.size(), 0u);
    EXPECT_FALSE(leaksFound());
}

TEST_F(Shutdown, WhileTheBallIsHeldTheJointGoesWithTheBallBeforeTheWorld) {
    ASSERT_TRUE(runUntilStrips()) << "no strips within 30 s of the movie";
    goodbyes.attachTo(app->box2d);

    const b2Vec2 ball = ballPixels();
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, static_cast<int>(ball.x), static_cast<int>(ball.y));
    const b2Joint* joint = app->box2d.mouseJoint;
    ASSERT_NE(joint, nullptr) << "the press missed the ball at " << ball.x << "," << ball.y;
    ASSERT_NE(app->ball.body->GetJointList(), nullptr);
    EXPECT_EQ(app->ball.body->GetJointList()->joint, joint);

    // dragged and held over a few cycles, the strips rebuilt around the held ball
    window.mouseMotion(360, 300);
    for (int i = 0; i < 10; ++i) cycle();
    ASSERT_EQ(app->box2d.mouseJoint, joint) << "still held";
    EXPECT_GT(app->tracker.stripCount, 0);

    endAsTheExitHandlerDoes();
    const std::string output = printed();

    EXPECT_EQ(output, "");
    EXPECT_EQ(goodbyes.joints, std::vector<const b2Joint*>{joint})
        << "the ball's body, removed while the world lives, takes the joint with it";
    EXPECT_EQ(ofEvents.mousePressed.size(), 0u);
    EXPECT_EQ(ofEvents.mouseReleased.size(), 0u);
    EXPECT_FALSE(leaksFound());
}

}  // namespace
