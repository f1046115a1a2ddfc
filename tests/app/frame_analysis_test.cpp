/*
 * Checks testApp's frame analysis on synthetic frames that are written straight into fullFrame,
 * with analyseFrame called by hand, instead of coming from the movie. One test checks the sizes,
 * types and parameters that setup leaves. Another follows three coloured boxes across a noisy
 * street and matches the blobs to them. The last removes the background model and checks that
 * nothing is found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "SensorNoise.h"
#include "testApp.h"

namespace {

// A 720 x 576 street-like frame source: a textured background with sensor noise, empty
// for the first frames, then crossed by boxes of different colours at their own speeds.
// The model learns fast while it has seen few frames, so the boxes come once it has seen
// some and move on quickly enough not to be taken for background.
class Street {
public:
    struct Box {
        cv::Size size;
        int row;
        int speed;
        cv::Scalar colour;
    };

    // Seeded with 3, so every run gets the same texture and noise; the blur with sigma 5 turns
    // uniform speckle into soft patches.
    Street() : background(576, 720, CV_8UC3), rng(3) {
        rng.fill(background, cv::RNG::UNIFORM, cv::Scalar::all(60), cv::Scalar::all(190));
        cv::GaussianBlur(background, background, cv::Size(0, 0), 5);
    }

    static constexpr int boxesEnter = 60;

    cv::Rect where(const Box& box, int frame) const {
        // Each box's left edge is at 40 on frame 60 and moves speed pixels a frame: on frame 109
        // the green box spans 530 to 670, still inside the 720-pixel width.
        return {40 + (frame - boxesEnter) * box.speed, box.row, box.size.width, box.size.height};
    }

    cv::Mat frame(int n) {
        cv::Mat clean = background.clone();
        for (const Box& box : boxes) {
            if (n >= boxesEnter) clean(where(box, n)).setTo(box.colour);
        }
        return scene::withSensorNoise(clean, rng);
    }

    std::vector<Box> boxes = {{{96, 64}, 40, 8, {230, 40, 40}},
                              {{140, 80}, 200, 10, {40, 220, 60}},
                              {{72, 120}, 380, 6, {40, 50, 230}}};
    cv::Mat background;
    cv::RNG rng;
};

TEST(FrameAnalysis, SetupSizesTheImagesAndMakesTheModel) {
    testApp app;
    app.setup();
    EXPECT_EQ(app.fullFrame.getCvImage().size(), cv::Size(720, 576));
    EXPECT_EQ(app.fullFrame.getCvImage().type(), CV_8UC3);
    EXPECT_EQ(app.smallFrame.getCvImage().size(), cv::Size(180, 144));
    EXPECT_EQ(app.smallFrame.getCvImage().type(), CV_8UC3);
    EXPECT_EQ(app.foregroundMask.getCvImage().size(), cv::Size(180, 144));
    EXPECT_EQ(app.foregroundMask.getCvImage().type(), CV_8UC1);
    ASSERT_NE(app.backgroundModel, nullptr);
    EXPECT_EQ(app.backgroundModel->getForeground().size(), cv::Size(180, 144));
    EXPECT_EQ(app.scaleFactor, 4);
    EXPECT_EQ(app.threshold, 80);
    EXPECT_EQ(app.blur, 2);
}

TEST(FrameAnalysis, BlobsFollowTheMovingBoxesOnceTheModelHasLearnt) {
    testApp app;
    app.setup();
    Street street;
    for (int n = 0; n < 110; ++n) {
        const cv::Mat frame = street.frame(n);
        app.fullFrame.setFromPixels(frame.data, 720, 576);
        app.analyseFrame();
        if (n < Street::boxesEnter) {
            // Frames up to 10 are not checked, while the model has seen too few frames to settle.
            if (n > 10) {
                EXPECT_TRUE(app.contourFinder.blobs.empty()) << "frame " << n;
            }
            continue;
        }

        // In analysis pixels, a sixteenth of full-frame area, the boxes cover 384, 700 and 540,
        // all between findContours's bounds of 200 and 2592, so each must give exactly one blob.
        ASSERT_EQ(app.contourFinder.blobs.size(), street.boxes.size()) << "frame " << n;
        for (const Street::Box& box : street.boxes) {
            const cv::Rect r = street.where(box, n);
            const cv::Point2f centre(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
            bool found = false;
            for (const ofxCvBlob& blob : app.contourFinder.blobs) {
                // Centroids are in analysis pixels; times the scale factor 4 they are full-frame
                // pixels, so 4.0 allows one analysis pixel.
                found = found || std::hypot(blob.centroid.x * 4 - centre.x, blob.centroid.y * 4 - centre.y) < 4.0;
            }
            EXPECT_TRUE(found) << "frame " << n << ", box at " << centre;
        }
        // largest first: the green box, then the blue, then the red
        EXPECT_GT(app.contourFinder.blobs[0].area, app.contourFinder.blobs[1].area);
        EXPECT_GT(app.contourFinder.blobs[1].area, app.contourFinder.blobs[2].area);
    }
}

TEST(FrameAnalysis, WithoutAModelTheMaskIsLeftAsItIsAndNoBlobsAppear) {
    testApp app;
    app.setup();
    // With the model null, analyseFrame skips the update and the mask keeps what allocate left.
    app.backgroundModel.reset();
    Street street;
    for (int n = 0; n < 5; ++n) {
        const cv::Mat frame = street.frame(n);
        app.fullFrame.setFromPixels(frame.data, 720, 576);
        app.analyseFrame();
        EXPECT_TRUE(app.contourFinder.blobs.empty());
        EXPECT_EQ(cv::countNonZero(app.foregroundMask.getCvImage()), 0);
    }
    // the shrink still ran
    EXPECT_EQ(app.smallFrame.getCvImage().at<cv::Vec3b>(20, 30), app.fullFrame.getCvImage().at<cv::Vec3b>(80, 120));
}

}  // namespace
