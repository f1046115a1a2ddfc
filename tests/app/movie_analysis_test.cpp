#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "GlTestWindow.h"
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
// that a test can tell which frame the application analysed even when the player skips.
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

// Runs update until the player has delivered a new frame; false after a few seconds.
bool updateUntilNewFrame(testApp& app) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        if (app.movie.isFrameNew()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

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
};

// On a small coded movie that the test writes.
class CodedMovieAnalysis : public testing::Test {
protected:
    void play(const std::string& rootName, int width, int height) {
        const fs::path root = enterRunFolderOf(rootName);
        fs::create_directories(root / "data");
        testmovie::writeCodedMovie((root / "data" / "city02BIG.mov").string(), width, height, 10, 25);
        gltest::ensureWindow();
        app.setup();
    }

    testApp app;
};

TEST_F(CodedMovieAnalysis, AFrameOfAnotherSizeIsNotCopiedAndTheAnalysisGoesOn) {
    play("other_size_root", 640, 480);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(updateUntilNewFrame(app));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(app.movie.getWidth(), 640);
    EXPECT_EQ(cv::countNonZero(app.fullFrame.getCvImage().reshape(1)), 0) << "the full frame keeps its content";
    EXPECT_EQ(cv::countNonZero(app.smallFrame.getCvImage().reshape(1)), 0);
    EXPECT_EQ(log.find("size mismatch"), std::string::npos) << log;
    EXPECT_EQ(app.tracker.history.size(), 3u) << "every new frame reached the tracker";
}

TEST_F(CodedMovieAnalysis, ACycleWithoutANewFrameChangesNeitherTheImagesNorTheBlobs) {
    play("no_new_frame_root", 720, 576);
    ASSERT_TRUE(updateUntilNewFrame(app));
    // frame 0, or a later one when set-up took longer than a frame and the player skipped
    const int shown = testmovie::frameOf(app.fullFrame.getCvImage().data, 720, 576);
    ASSERT_GE(shown, 0);
    const cv::Mat full = app.fullFrame.getCvImage().clone();
    const cv::Mat mask = app.foregroundMask.getCvImage().clone();
    const std::size_t blobs = app.contourFinder.blobs.size();
    const std::size_t tracked = app.tracker.currentBlobs.size();
    const std::size_t filed = app.tracker.history.size();

    app.update();  // no time has passed: no frame is due

    ASSERT_FALSE(app.movie.isFrameNew());
    EXPECT_EQ(cv::norm(app.fullFrame.getCvImage(), full, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(app.foregroundMask.getCvImage(), mask, cv::NORM_INF), 0.0);
    EXPECT_EQ(app.contourFinder.blobs.size(), blobs);
    EXPECT_EQ(app.tracker.currentBlobs.size(), tracked);
    EXPECT_EQ(app.tracker.history.size(), filed);

    ASSERT_TRUE(updateUntilNewFrame(app));
    const int next = testmovie::frameOf(app.fullFrame.getCvImage().data, 720, 576);
    EXPECT_GE(next, 0);
    EXPECT_NE(next, shown);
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
    int analysed = 0, index = -1, unknownFrames = 0;
    std::vector<double> distances;
    std::map<int, int> missesByObject;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (index < frameCount - 1 && std::chrono::steady_clock::now() < end) {
        app.update();
        if (!app.movie.isFrameNew()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ++analysed;
        const std::size_t print = fingerprint(app.fullFrame.getCvImage());
        int found = -1;
        for (int i = index + 1; i < frameCount && found < 0; ++i) found = prints[i] == print ? i : -1;
        if (found < 0) {
            ++unknownFrames;
            continue;
        }
        index = found;
        if (index < learnt) continue;

        const auto objects = truth.find(index);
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

    EXPECT_EQ(index, frameCount - 1) << "the movie did not play through in time";
    EXPECT_EQ(unknownFrames, 0) << "frames that are not the movie's";
    ASSERT_GT(distances.size(), 500u);
    for (const auto& [object, misses] : missesByObject) {
        ADD_FAILURE() << "object " << object << " had no blob within " << tolerance << " pixels in " << misses
                      << " frames";
    }
    std::sort(distances.begin(), distances.end());
    const double median = distances[distances.size() / 2];
    EXPECT_LT(median, 3.0) << "blobs off their objects";
    std::printf("analysed %d frames, %zu sightings: median distance %.2f px, worst %.2f px\n", analysed,
                distances.size(), median, distances.back());
}

}  // namespace
