#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <opencv2/imgproc.hpp>

#include "SensorNoise.h"
#include "ofxOpenCv.h"

namespace {

using Params = ofxCvGaussianBGModelParams;

// The program's record.
Params programParams() { return Params{500, 5, 0.7, 3.5, 15.0, 0.05, 30.0}; }

// A textured static background of 48 x 36 with sensor noise (2 levels per channel).
class Scene {
public:
    Scene() : background(36, 48, CV_8UC3), rng(11) {
        rng.fill(background, cv::RNG::UNIFORM, cv::Scalar::all(70), cv::Scalar::all(180));
        cv::GaussianBlur(background, background, cv::Size(0, 0), 2);
    }

    cv::Mat frame(const cv::Mat& clean) { return scene::withSensorNoise(clean, rng); }
    cv::Mat frame() { return frame(background); }

    // The scene with a region that flickers between two colours every frame (a sign, a flag).
    cv::Mat clean(const cv::Rect& flickering, int n) const {
        cv::Mat out = background.clone();
        out(flickering).setTo(n % 2 == 0 ? cv::Scalar(30, 30, 200) : cv::Scalar(200, 200, 30));
        return out;
    }

    // Learns the static scene for a number of frames after the first.
    std::unique_ptr<ofxCvGaussianBGModel> learnt(const Params& params, int frames) {
        std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(frame(), &params);
        for (int i = 0; model && i < frames; ++i) model->update(frame());
        return model;
    }

    cv::Mat background;
    cv::RNG rng;
};

int foregroundPixels(const ofxCvGaussianBGModel& model) { return cv::countNonZero(model.getForeground()); }

TEST(BackgroundModel, AStaticSceneLearnsToAnEmptyForeground) {
    Scene scene;
    const Params params = programParams();
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(params, 10);
    ASSERT_NE(model, nullptr);
    int foreground = 0;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(model->update(scene.frame()), 0);
        foreground += foregroundPixels(*model);
    }
    EXPECT_EQ(foreground, 0);
    EXPECT_EQ(model->getForeground().size(), scene.background.size());
    EXPECT_EQ(model->getForeground().type(), CV_8UC1);
}

TEST(BackgroundModel, AMovingObjectComesOutAsAFilledRegion) {
    Scene scene;
    const Params params = programParams();
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(params, 50);
    ASSERT_NE(model, nullptr);
    for (int step = 0; step < 20; ++step) {
        // a hollow box: a two-pixel frame in red, the background showing through its middle
        const cv::Rect box(4 + step, 10, 14, 12);
        const cv::Rect middle(box.x + 2, box.y + 2, box.width - 4, box.height - 4);
        cv::Mat clean = scene.background.clone();
        clean(box).setTo(cv::Scalar(250, 20, 20));
        scene.background(middle).copyTo(clean(middle));
        EXPECT_EQ(model->update(scene.frame(clean)), 1) << "step " << step;

        const cv::Mat& foreground = model->getForeground();
        EXPECT_EQ(cv::countNonZero(foreground(box)), box.area()) << "step " << step;
        EXPECT_EQ(cv::countNonZero(foreground), box.area()) << "step " << step;
    }
}

TEST(BackgroundModel, ForegroundValuesAreOnly255And0) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(programParams(), 30);
    cv::Mat clean = scene.background.clone();
    cv::circle(clean, cv::Point(20, 18), 6, cv::Scalar(10, 240, 10), cv::FILLED);
    model->update(scene.frame(clean));
    const cv::Mat& foreground = model->getForeground();
    EXPECT_GT(cv::countNonZero(foreground), 0);
    EXPECT_EQ(cv::countNonZero(foreground == 255) + cv::countNonZero(foreground == 0),
              static_cast<int>(foreground.total()));
}

TEST(BackgroundModel, WeightsStayExactOverLongRuns) {
    // a window of 5: every weight decays by 0.8 a frame, so a long run takes them through
    // many orders of magnitude
    Scene scene;
    Params params = programParams();
    params.windowSize = 5;
    std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(scene.frame(), &params);
    // a corner flickers: both colours hold about half the weight, under the threshold
    const cv::Rect corner(30, 20, 12, 10);
    int lateForeground = 0;
    for (int i = 0; i < 1000; ++i) {
        model->update(scene.frame(scene.clean(corner, i)));
        if (i >= 500) lateForeground += foregroundPixels(*model);
    }
    EXPECT_EQ(lateForeground, 0);

    const cv::Rect box(4, 4, 16, 12);
    cv::Mat clean = scene.clean(corner, 0);
    clean(box).setTo(cv::Scalar(240, 240, 30));
    // the box's Gaussian starts at weight 0.05, the old background's falls from 0.95 by
    // 0.8 a frame: 0.76 still passes the threshold of 0.7 on its own, 0.608 no longer does
    const int expected[] = {box.area(), box.area(), 0};
    for (int expectedPixels : expected) {
        model->update(scene.frame(clean));
        EXPECT_EQ(foregroundPixels(*model), expectedPixels);
    }
}

// Each scenario gives the foreground it leaves; a case holds two settings of one
// parameter, the first of which must leave less foreground than the second.
using Scenario = int (*)(const Params&);

// A box in a new colour arrives on the learnt scene and stays: counted after 10 frames.
int objectThatStays(const Params& params) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(params, 100);
    cv::Mat clean = scene.background.clone();
    clean(cv::Rect(10, 8, 16, 12)).setTo(cv::Scalar(240, 240, 30));
    for (int i = 0; i < 10; ++i) model->update(scene.frame(clean));
    return foregroundPixels(*model);
}

// A flickering region: foreground summed over the last 20 of 120 frames.
int flickeringRegion(const Params& params) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(params, 0);
    int sum = 0;
    for (int i = 0; i < 120; ++i) {
        model->update(scene.frame(scene.clean(cv::Rect(8, 8, 20, 16), i)));
        if (i >= 100) sum += foregroundPixels(*model);
    }
    return sum;
}

// A box only 12 levels per channel brighter than the learnt scene, for one frame.
int faintObject(const Params& params) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(params, 100);
    cv::Mat clean = scene.background.clone();
    clean(cv::Rect(10, 8, 16, 12)) += cv::Scalar::all(12);
    model->update(scene.frame(clean));
    return foregroundPixels(*model);
}

// A box of 3 x 4 pixels (bounding box 12) in a new colour, and no noise to add specks.
int smallObject(const Params& params) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(scene.background, &params);
    for (int i = 0; i < 30; ++i) model->update(scene.background);
    cv::Mat clean = scene.background.clone();
    clean(cv::Rect(20, 20, 3, 4)).setTo(cv::Scalar(250, 0, 250));
    model->update(clean);
    return foregroundPixels(*model);
}

// The whole scene 25 levels per channel brighter on the first frame after creation.
int brighterRightAfterCreation(const Params& params) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(scene.background, &params);
    cv::Mat brighter = scene.background + cv::Scalar::all(25);
    model->update(brighter);
    return foregroundPixels(*model);
}

struct ParameterCase {
    const char* name;
    Scenario scenario;
    void (*lessForeground)(Params&);
    void (*moreForeground)(Params&);
};

class ParameterDirection : public testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterDirection, EachSettingMovesTheForegroundTheWayItShould) {
    const ParameterCase& c = GetParam();
    Params less = programParams();
    Params more = programParams();
    c.lessForeground(less);
    c.moreForeground(more);
    ASSERT_NE(ofxCvGaussianBGModel::create(Scene().background, &less), nullptr);
    ASSERT_NE(ofxCvGaussianBGModel::create(Scene().background, &more), nullptr);

    const int lessPixels = c.scenario(less);
    const int morePixels = c.scenario(more);
    EXPECT_LT(lessPixels, morePixels);
    EXPECT_GT(morePixels, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BackgroundModel, ParameterDirection,
    testing::Values(
        // a short window forgets the old background sooner, so a box that stays joins it
        ParameterCase{"shortWindowAbsorbsAStayingObject", objectThatStays, [](Params& p) { p.windowSize = 20; },
                      [](Params& p) { p.windowSize = 500; }},
        // one Gaussian cannot hold both colours of a flickering region
        ParameterCase{"moreGaussiansLearnAFlicker", flickeringRegion, [](Params& p) { p.gaussianCount = 3; },
                      [](Params& p) { p.gaussianCount = 1; }},
        // with a higher threshold the second colour of the flicker counts as background too
        ParameterCase{"higherBackgroundThresholdTakesInTheSecondColour", flickeringRegion,
                      [](Params& p) { p.backgroundThreshold = 0.7; }, [](Params& p) { p.backgroundThreshold = 0.3; }},
        // a wider match takes in a faint change
        ParameterCase{"widerMatchHidesAFaintObject", faintObject, [](Params& p) { p.stdThreshold = 8.0; },
                      [](Params& p) { p.stdThreshold = 3.5; }},
        ParameterCase{"largerMinimumAreaDropsASmallRegion", smallObject, [](Params& p) { p.minArea = 15; },
                      [](Params& p) { p.minArea = 10; }},
        // a new colour that starts with more weight becomes background sooner
        ParameterCase{"heavierNewGaussiansAbsorbAStayingObject", objectThatStays,
                      [](Params& p) { p.initialWeight = 0.4; }, [](Params& p) { p.initialWeight = 0.05; }},
        // the first frame's Gaussians are as wide as the initial variance
        ParameterCase{"widerInitialVarianceMatchesAChangedScene", brighterRightAfterCreation,
                      [](Params& p) { p.initialVariance = 900; }, [](Params& p) { p.initialVariance = 30; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BackgroundModel, ARegionUnderTheMinimumAreaIsDroppedAndOneAtItIsKept) {
    Scene scene;
    const Params params = programParams();
    std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(scene.background, &params);
    for (int i = 0; i < 30; ++i) model->update(scene.background);
    cv::Mat clean = scene.background.clone();
    clean(cv::Rect(5, 5, 3, 4)).setTo(cv::Scalar(250, 0, 250));    // 12: dropped
    clean(cv::Rect(20, 5, 5, 3)).setTo(cv::Scalar(250, 0, 250));   // 15: kept
    clean(cv::Rect(30, 20, 4, 4)).setTo(cv::Scalar(250, 0, 250));  // 16: kept

    EXPECT_EQ(model->update(clean), 2);
    const cv::Mat& foreground = model->getForeground();
    EXPECT_EQ(cv::countNonZero(foreground(cv::Rect(5, 5, 3, 4))), 0);
    EXPECT_EQ(cv::countNonZero(foreground), 15 + 16);
}

// Creation refuses what it cannot model, saying why.
struct CreationCase {
    const char* name;
    int frameType;  // -1: an empty frame
    bool withRecord;
    void (*spoil)(Params&);
};

class CreationFailure : public testing::TestWithParam<CreationCase> {};

TEST_P(CreationFailure, GivesNullAndLogsWhy) {
    const CreationCase& c = GetParam();
    const cv::Mat frame = c.frameType < 0 ? cv::Mat() : cv::Mat(36, 48, c.frameType, cv::Scalar::all(100));
    Params params = programParams();
    c.spoil(params);

    testing::internal::CaptureStderr();
    const std::unique_ptr<ofxCvGaussianBGModel> model =
        ofxCvGaussianBGModel::create(frame, c.withRecord ? &params : nullptr);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(model, nullptr);
    EXPECT_NE(log.find("[error] in the Gaussian background model, "), std::string::npos) << log;
}

void keep(Params&) {}
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    BackgroundModel, CreationFailure,
    testing::Values(CreationCase{"noRecord", CV_8UC3, false, keep}, CreationCase{"emptyFrame", -1, true, keep},
                    CreationCase{"grayscaleFrame", CV_8UC1, true, keep}, CreationCase{"deepFrame", CV_16UC3, true, keep},
                    CreationCase{"fourChannels", CV_8UC4, true, keep},
                    CreationCase{"windowZero", CV_8UC3, true, [](Params& p) { p.windowSize = 0; }},
                    CreationCase{"noGaussians", CV_8UC3, true, [](Params& p) { p.gaussianCount = 0; }},
                    CreationCase{"tooManyGaussians", CV_8UC3, true, [](Params& p) { p.gaussianCount = 256; }},
                    CreationCase{"backgroundThresholdZero", CV_8UC3, true, [](Params& p) { p.backgroundThreshold = 0; }},
                    CreationCase{"backgroundThresholdAboveOne", CV_8UC3, true,
                                 [](Params& p) { p.backgroundThreshold = 1.5; }},
                    CreationCase{"stdThresholdZero", CV_8UC3, true, [](Params& p) { p.stdThreshold = 0; }},
                    CreationCase{"stdThresholdNaN", CV_8UC3, true, [](Params& p) { p.stdThreshold = notANumber; }},
                    CreationCase{"negativeMinimumArea", CV_8UC3, true, [](Params& p) { p.minArea = -1; }},
                    CreationCase{"weightZero", CV_8UC3, true, [](Params& p) { p.initialWeight = 0; }},
                    CreationCase{"weightOne", CV_8UC3, true, [](Params& p) { p.initialWeight = 1; }},
                    CreationCase{"varianceZero", CV_8UC3, true, [](Params& p) { p.initialVariance = 0; }},
                    CreationCase{"unfilledRecord", CV_8UC3, true, [](Params& p) { p = Params{}; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BackgroundModel, AFrameOfAnotherSizeOrTypeIsRefusedAndTheForegroundKept) {
    Scene scene;
    std::unique_ptr<ofxCvGaussianBGModel> model = scene.learnt(programParams(), 5);
    cv::Mat clean = scene.background.clone();
    clean(cv::Rect(10, 10, 10, 10)).setTo(cv::Scalar(250, 0, 0));
    model->update(clean);
    const cv::Mat before = model->getForeground().clone();
    ASSERT_GT(cv::countNonZero(before), 0);

    const cv::Mat others[] = {cv::Mat(36, 47, CV_8UC3, cv::Scalar::all(0)), cv::Mat(36, 48, CV_8UC1, cv::Scalar(0))};
    for (const cv::Mat& other : others) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(model->update(other), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("in the Gaussian background model"), std::string::npos);
        EXPECT_EQ(cv::countNonZero(model->getForeground() != before), 0);
    }
}

}  // namespace
