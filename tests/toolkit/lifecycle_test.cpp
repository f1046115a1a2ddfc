/*
 * Drives the toolkit's GLUT window step by step to check the order of setup, update and draw,
 * frame timing before and after the first draw, how mouse input reaches the app and then the event
 * hub, and how the process ends through the exit handler or Escape. Most tests call startApp,
 * idleStep, displayStep and the input methods by hand on a window opened in SetUp; the two death
 * tests run their body in a child process because it ends that process.
 */
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GlTestWindow.h"
#include "PrivateDisplay.h"
#include "ofMain.h"

namespace {

// Records every callback it receives, in order.
class RecordingApp : public ofBaseApp {
public:
    std::string log;

    // Each callback appends its name, so a test compares the whole sequence as one string.
    void setup() override { log += "setup "; }
    void update() override { log += "update "; }
    void draw() override { log += "draw "; }
    void mousePressed(int x, int y, int button) override {
        log += "app-press(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(button) + ") ";
    }
    void mouseDragged(int, int, int button) override { log += "app-drag(" + std::to_string(button) + ") "; }
    void mouseReleased(int, int, int) override { log += "app-release-xy "; }
    // Both release overloads log, so the expected text shows the window calls the one with
    // coordinates and then the one without.
    void mouseReleased() override { log += "app-release "; }
    void keyPressed(int key) override { log += "key(" + std::to_string(key) + ") "; }
};

// A listener on the toolkit's event hub that writes into the same log.
class HubListener {
public:
    explicit HubListener(std::string& target) : log(target) {
        // Registers on the global ofEvents hub; the destructor removes the same three, so no
        // listener stays on the hub after the test.
        ofAddListener(ofEvents.mousePressed, this, &HubListener::pressed);
        ofAddListener(ofEvents.mouseDragged, this, &HubListener::dragged);
        ofAddListener(ofEvents.mouseReleased, this, &HubListener::released);
    }
    ~HubListener() {
        ofRemoveListener(ofEvents.mousePressed, this, &HubListener::pressed);
        ofRemoveListener(ofEvents.mouseDragged, this, &HubListener::dragged);
        ofRemoveListener(ofEvents.mouseReleased, this, &HubListener::released);
    }
    void pressed(ofMouseEventArgs& a) { log += "hub-press(" + std::to_string(a.button) + ") "; }
    void dragged(ofMouseEventArgs& a) { log += "hub-drag(" + std::to_string(a.x) + "," + std::to_string(a.y) + ") "; }
    void released(ofMouseEventArgs&) { log += "hub-release "; }

private:
    // A reference into the app's log, so both sources write one ordered record; the target must
    // outlive this listener.
    std::string& log;
};

// Each test opens a window of its own, so frame counts and timing start afresh.
class Lifecycle : public testing::Test {
protected:
    void SetUp() override {
        gltest::holdDisplay();
        ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
    }
    ofAppGlutWindow window;
    RecordingApp app;
};

TEST_F(Lifecycle, SetupAndOneUpdateComeBeforeTheFirstDrawThenTheyAlternate) {
    window.startApp(&app);
    // startApp runs setup and one update, but no draw.
    EXPECT_EQ(app.log, "setup update ");
    for (int i = 0; i < 3; ++i) {
        window.idleStep();
        window.displayStep();
    }
    // Three idle and display pairs add three updates and three draws; the frame number counts the
    // draws.
    EXPECT_EQ(app.log, "setup update update draw update draw update draw ");
    EXPECT_EQ(window.getFrameNum(), 3);
}

TEST_F(Lifecycle, LastFrameTimeIsZeroUntilTheFirstFrameIsDrawn) {
    ofSetupOpenGL(&window, 320, 240, OF_WINDOW);  // makes this the toolkit's window
    window.startApp(&app);
    window.idleStep();
    // After an update but before any draw, both timing values are exactly zero.
    EXPECT_EQ(ofGetLastFrameTime(), 0.0);
    EXPECT_EQ(ofGetFrameRate(), 0.0f);
    window.displayStep();
    EXPECT_GT(ofGetLastFrameTime(), 0.0);
    EXPECT_GT(ofGetFrameRate(), 0.0f);
}

TEST_F(Lifecycle, MouseInputBeforeTheFirstFrameIsDropped) {
    window.startApp(&app);
    HubListener hub(app.log);
    // Cleared after startApp so only the mouse events end up in the log.
    app.log.clear();
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6);
    window.mouseMotion(7, 8);
    window.mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 7, 8);
    // No frame has been drawn, so neither the app nor the hub sees the press, motion or release,
    // and mouseX stays 0.
    EXPECT_EQ(app.log, "");
    EXPECT_EQ(app.mouseX, 0);
}

TEST_F(Lifecycle, MouseGoesToTheAppFirstAndThenToTheHub) {
    window.startApp(&app);
    window.idleStep();
    window.displayStep();
    HubListener hub(app.log);
    app.log.clear();
    // GLUT_RIGHT_BUTTON arrives as button 2 in the app's call and in the hub's arguments.
    window.mouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 5, 6);
    window.mouseMotion(7, 8);
    window.mouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 7, 8);
    // Each event reaches the app first and then the hub; motion with a button held counts as a
    // drag.
    EXPECT_EQ(app.log,
              "app-press(5,6,2) hub-press(2) app-drag(2) hub-drag(7,8) app-release-xy app-release hub-release ");
    // mouseX and mouseY follow the last event, at (7, 8).
    EXPECT_EQ(app.mouseX, 7);
    EXPECT_EQ(app.mouseY, 8);
}

TEST_F(Lifecycle, WindowReportsItsSize) {
    ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
    EXPECT_EQ(ofGetWidth(), 320);
    EXPECT_EQ(ofGetHeight(), 240);
}

// The death tests re-run the test binary, so the child has its own X connection.
class LifecycleDeath : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Ends the process after a few frames and reports how the exit handler treated it.
class ExitingApp : public ofBaseApp {
public:
    // Writes its log to stderr when deleted; the death test matches that line to see both that
    // exit() ran and that the app was deleted.
    ~ExitingApp() override { std::cerr << "deleted after [" << log << "]" << std::endl; }
    void setup() override {
        log += "setup ";
        started = std::chrono::steady_clock::now();
    }
    void update() override {
        // Three draws have run by the next update; the test expects std::exit(0) to reach the exit
        // handler, which calls exit() and deletes the app.
        if (frames == 3) std::exit(0);
        // fail rather than hang should the window never be drawn
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) std::exit(3);
    }
    void draw() override { ++frames; }
    void exit() override { log += "exit "; }
    std::string log;
    int frames = 0;
    std::chrono::steady_clock::time_point started;
};

// The child must end with status 0 and print "deleted after [setup exit ]"; the brackets are
// escaped for the regex.
TEST_F(LifecycleDeath, RunAppRunsTheLoopAndTheExitHandlerDeletesTheApp) {
    EXPECT_EXIT(
        {
            // GLUT stops drawing a window that others cover: this one gets a display of its own
            static e2e::PrivateDisplay display;
            setenv("DISPLAY", display.name().c_str(), 1);
            static ofAppGlutWindow window;
            ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
            ofRunApp(new ExitingApp);
        },
        testing::ExitedWithCode(0), "deleted after \\[setup exit \\]");
}

TEST_F(LifecycleDeath, EscapeEndsTheProcessWithStatusZeroAfterTheAppSawTheKey) {
    // The child must end with status 0 on key 27 before the abort is reached, and its stderr must
    // show the app got key 97, the 'a'.
    EXPECT_EXIT(
        {
            gltest::holdDisplay();
            ofAppGlutWindow window;
            ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
            RecordingApp app;
            window.startApp(&app);
            window.keyDown('a');
            std::cerr << app.log << std::endl;
            window.keyDown(27);
            std::cerr << "still running" << std::endl;
            std::abort();
        },
        testing::ExitedWithCode(0), "key\\(97\\)");
}

TEST(Random, StaysInItsHalfOpenRange) {
    // A fixed seed makes the 10000 draws the same on every run.
    ofSeedRandom(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = ofRandom(50, 255);
        ASSERT_GE(v, 50.0f);
        ASSERT_LT(v, 255.0f);
    }
    // Equal bounds give exactly that value.
    EXPECT_EQ(ofRandom(3, 3), 3.0f);
}

TEST(Random, SameSeedSameSequence) {
    ofSeedRandom(42);
    const float a = ofRandom(0, 1);
    const float b = ofRandom(0, 1);
    ofSeedRandom(42);
    EXPECT_EQ(ofRandom(0, 1), a);
    EXPECT_EQ(ofRandom(0, 1), b);
    // The two draws differ, so the sequence is not a constant.
    EXPECT_NE(a, b);
}

TEST(DataPath, RelativeNamesLiveUnderTheDataFolder) {
    // Relative names get "../../../data/" in front; absolute paths come back as given.
    EXPECT_EQ(ofToDataPath("city02BIG.mov"), "../../../data/city02BIG.mov");
    EXPECT_EQ(ofToDataPath("/tmp/x.mov"), "/tmp/x.mov");
}

}  // namespace
