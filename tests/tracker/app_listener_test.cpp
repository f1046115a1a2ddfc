/*
 * Checks that testApp's setup makes the app its tracker's listener with a scale of 4, and that the
 * on, moved and off events print nothing to stdout.
 */
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "TrackerFixtures.h"
#include "testApp.h"

namespace {

TEST(Application, ListensToItsTrackerAndScalesBlobsByFour) {
    gltest::ensureWindow();
    testApp app;
    app.setup();
    EXPECT_EQ(app.tracker.listener, static_cast<ofxCvBlobListener*>(&app));
    EXPECT_EQ(app.tracker.scaleFactor, 4);

    testing::internal::CaptureStdout();
    app.tracker.trackBlobs({trackertest::squareBlob(10, 20)});
    app.tracker.trackBlobs({trackertest::squareBlob(11, 20)});
    app.tracker.trackBlobs({});
    app.tracker.trackBlobs({});
    app.tracker.trackBlobs({});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "on, moved and off events go to the application";
    EXPECT_TRUE(app.tracker.currentBlobs.empty());
    // The blob at (10, 20) times the scale of 4 is stored at (40, 80).
    EXPECT_EQ(app.tracker.history[1][0].centroid, ofPoint(40, 80));
}

}  // namespace
