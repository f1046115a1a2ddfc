#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "GlTestWindow.h"
#include "ManualClock.h"
#include "TestMovie.h"
#include "TruthFile.h"
#include "testApp.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path dataFolder = fs::path(PROJECT_ROOT) / "data";

std::size_t fingerprint(const cv::Mat& rgb) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(rgb.data), rgb.total() * rgb.elemSize()));
}

// The movie's frames as the player hands them out (RGB), known by their fingerprints, so
// that a test can tell which frame the application analysed.
std::vector<std::size_t> frameFingerprints(const fs::path& path) {
    std::vector<std::size_t> prints;
    cv::VideoCapture capture(path.string(), cv::CAP_FFMPEG);
    cv::Mat bgr, rgb;
    while (capture.read(bgr)) {
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        prints.push_back(fingerprint(rgb));
    }
    return prints;
}

// The application finds its movie as "../../../data/": each test runs it three folders
// below a root of its own, whose data folder holds the movie.
fs::path enterRunFolderOf(const std::string& rootName) {
    static const fs::path testFolder = fs::current_path();
    const fs::path root = testFolder / rootName;
    fs::create_directories(root / "app" / "run" / "here");
    fs::current_path(root / "app" / "run" / "here");
    return root;
}

// Both movies play at 25 frames a second.
constexpr double framePeriod = 1.0 / 25.0;

// When frame k of a movie that started playing at the clock's start is shown: the first at
// once, each later one halfway through its period, well clear of the moments when frames
// fall due.
double momentOfFrame(int k) { return k == 0 ? 0.0 : (k + 0.5) * framePeriod; }

// On the generated street movie, whose data folder is the project's.
class MovieAnalysis : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(dataFolder / "city02BIG.mov") && fs::exists(dataFolder / "city02BIG.truth.csv"))
            << "no movie in " << dataFolder << ": run scripts/prepare-data.sh <build folder> (test.sh does)";
        const fs::path root = enterRunFolderOf("street_root");
        if (!fs::exists(fs::symlink_status(root / "data"))) fs::create_directory_symlink(dataFolder, root / "data");
        gltest::ensureWindow();
    }

    // The movie's time passes only as the test says: one frame period per update, so that
    // every frame is analysed however long the analysis takes.
    ManualClock clock;
};

// On a small coded movie that the test writes, whose time passes only as the test says.
class CodedMovieAnalysis : public testing::Test {
protected:
    void play(const std::string& rootName, int width, int height) {
        const fs::path root = enterRunFolderOf(rootName);
        fs::create_directories(root / "data");
        testmovie::writeCodedMovie((root / "data" / "city02BIG.mov").string(), width, height,
                                   testmovie::maxCodedFrames, 1.0 / framePeriod);
        gltest::ensureWindow();
        app.setup();
    }

    // One update of the main loop at the given time after playing started.
    void updateAt(double seconds) {
        clock.advanceTo(seconds);
        app.update();
    }

    ManualClock clock;  // before the application, whose player reads it
    testApp app;
};

struct MovieSizeCase {
    const char* name;
    int width, height;
};

class MovieOfSize : public CodedMovieAnalysis, public testing::WithParamInterface<MovieSizeCase> {};

// Two and a half loops of the movie: every frame reaches the tracker, and only a movie of the
// analysis's size is shown; one of another size says so once.
TEST_P(MovieOfSize, IsAnalysedOnlyAt720By576AndOtherwiseSaysSoOnce) {
    const MovieSizeCase& c = GetParam();
    const bool fits = c.width == 720 && c.height == 576;
    testing::internal::CaptureStderr();
    play(std::string("size_root_") + c.name, c.width, c.height);
    const int frames = testmovie::maxCodedFrames * 5 / 2;
    std::vector<int> played, shown;
    for (int k = 0; k < frames; ++k) {
        updateAt(momentOfFrame(k));
        ASSERT_TRUE(app.movie.isFrameNew()) << "frame " << k;
        played.push_back(testmovie::frameOf(app.movie.getPixels(), c.width, c.height));
        shown.push_back(testmovie::frameOf(app.fullFrame.getCvImage().data, 720, 576));
    }
    const std::string log = testing::internal::GetCapturedStderr();

    std::vector<int> expected;
    for (int k = 0; k < frames; ++k) expected.push_back(k % testmovie::maxCodedFrames);
    EXPECT_EQ(played, expected) << "the movie loops";
    EXPECT_EQ(app.tracker.history.size(), static_cast<std::size_t>(frames)) << "every new frame reached the tracker";
    EXPECT_EQ(log.find("size mismatch"), std::string::npos) << log;
    if (fits) {
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(log, "");
    } else {
        EXPECT_EQ(cv::countNonZero(app.fullFrame.getCvImage().reshape(1)), 0) << "the full frame keeps its content";
        EXPECT_EQ(cv::countNonZero(app.smallFrame.getCvImage().reshape(1)), 0);
        const std::string line = "[warning] movie \"../../../data/city02BIG.mov\" is " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + ": frames must be 720x576, so none are shown or analysed\n";
        EXPECT_EQ(log, line);
    }
}

INSTANTIATE_TEST_SUITE_P(CodedMovie, MovieOfSize,
                         testing::Values(MovieSizeCase{"fits", 720, 576}, MovieSizeCase{"smaller", 640, 480},
                                         MovieSizeCase{"lower", 720, 528}, MovieSizeCase{"wider", 800, 576}),
                         [](const testing::TestParamInfo<MovieSizeCase>& size) { return std::string(size.param.name); });

TEST_F(CodedMovieAnalysis, ACycleWithoutANewFrameChangesNeitherTheImagesNorTheBlobs) {
    play("no_new_frame_root", 720, 576);
    updateAt(momentOfFrame(0));
    ASSERT_TRUE(app.movie.isFrameNew());
    ASSERT_EQ(testmovie::frameOf(app.fullFrame.getCvImage().data, 720, 576), 0);
    const cv::Mat full = app.fullFrame.getCvImage().clone();
    const cv::Mat mask = app.foregroundMask.getCvImage().clone();
    const std::size_t blobs = app.contourFinder.blobs.size();
    const std::size_t tracked = app.tracker.currentBlobs.size();
    const std::size_t filed = app.tracker.history.size();

    updateAt(framePeriod / 2);  // the next frame is not due yet

    ASSERT_FALSE(app.movie.isFrameNew());
    EXPECT_EQ(cv::norm(app.fullFrame.getCvImage(), full, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(app.foregroundMask.getCvImage(), mask, cv::NORM_INF), 0.0);
    EXPECT_EQ(app.contourFinder.blobs.size(), blobs);
    EXPECT_EQ(app.tracker.currentBlobs.size(), tracked);
    EXPECT_EQ(app.tracker.history.size(), filed);

    updateAt(momentOfFrame(1));
    ASSERT_TRUE(app.movie.isFrameNew());
    EXPECT_EQ(testmovie::frameOf(app.fullFrame.getCvImage().data, 720, 576), 1);
    EXPECT_EQ(app.tracker.history.size(), filed + 1);
}

TEST_F(MovieAnalysis, BlobsMatchTheTrueObjectPositionsOnceTheModelHasLearnt) {
    const std::vector<std::size_t> prints = frameFingerprints(dataFolder / "city02BIG.mov");
    // the objects wholly in the picture, by frame
    std::map<int, std::vector<truthfile::Sighting>> truth;
    for (const truthfile::Sighting& s : truthfile::read((dataFolder / "city02BIG.truth.csv").string())) {
        if (s.inside) truth[s.frame].push_back(s);
    }
    ASSERT_FALSE(prints.empty());
    const int frameCount = static_cast<int>(prints.size());
    const int learnt = 120;  // the street is almost empty before, and the model has seen enough by then

    testApp app;
    app.setup();

    // in full-frame pixels: three pixels of the analysis image; a car that has just waited
    // is partly taken for background and its blob's centre lags by up to two
    const double tolerance = 12.0;
    std::vector<double> distances;
    std::map<int, int> missesByObject;
    for (int k = 0; k < frameCount; ++k) {
        clock.advanceTo(momentOfFrame(k));
        app.update();
        ASSERT_TRUE(app.movie.isFrameNew()) << "frame " << k;
        ASSERT_EQ(fingerprint(app.fullFrame.getCvImage()), prints[k]) << "frame " << k << " is the movie's";
        if (k < learnt) continue;

        const auto objects = truth.find(k);
        if (objects == truth.end()) continue;
        for (const truthfile::Sighting& o : objects->second) {
            double nearest = 1e9;
            for (const ofxCvBlob& blob : app.contourFinder.blobs) {
                nearest = std::min(nearest, std::hypot(blob.centroid.x * 4 - o.centreX, blob.centroid.y * 4 - o.centreY));
            }
            if (nearest > tolerance) ++missesByObject[o.object];
            distances.push_back(nearest);
        }
    }

    ASSERT_GT(distances.size(), 500u);
    for (const auto& [object, misses] : missesByObject) {
        ADD_FAILURE() << "object " << object << " had no blob within " << tolerance << " pixels in " << misses
                      << " frames";
    }
    std::sort(distances.begin(), distances.end());
    const double median = distances[distances.size() / 2];
    EXPECT_LT(median, 3.0) << "blobs off their objects";
    std::printf("analysed %d frames, %zu sightings: median distance %.2f px, worst %.2f px\n", frameCount,
                distances.size(), median, distances.back());
}

}  // namespace
