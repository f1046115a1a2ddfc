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
#include "testApp.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace fs = std::filesystem;

namespace {

const fs::path dataFolder = fs::path(PROJECT_ROOT) / "data";

// One object wholly in the picture at one frame, from the movie's truth file.
struct TrueObject {
    int object;
    double x, y;  // centre of its area, full-frame pixels
};

std::map<int, std::vector<TrueObject>> readWhollyVisibleObjects(const fs::path& path) {
    std::map<int, std::vector<TrueObject>> byFrame;
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);  // frame,object,centre_x,centre_y,box_x,box_y,box_width,box_height,area,inside
    while (std::getline(file, line)) {
        int frame = 0, object = 0, inside = 0;
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%*d,%*d,%*d,%*d,%*d,%d", &frame, &object, &x, &y, &inside) == 5 &&
            inside == 1) {
            byFrame[frame].push_back({object, x, y});
        }
    }
    return byFrame;
}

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

// The application finds its movie as "../../../data/": it runs three folders below a
// root whose data folder is the project's.
class MovieAnalysis : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(dataFolder / "city02BIG.mov") && fs::exists(dataFolder / "city02BIG.truth.csv"))
            << "no movie in " << dataFolder << ": run scripts/prepare-data.sh <build folder> (test.sh does)";
        const fs::path root = fs::current_path() / "movie_analysis_root";
        fs::create_directories(root / "app" / "run" / "here");
        if (!fs::exists(fs::symlink_status(root / "data"))) fs::create_directory_symlink(dataFolder, root / "data");
        fs::current_path(root / "app" / "run" / "here");
        gltest::ensureWindow();
    }
};

TEST_F(MovieAnalysis, BlobsMatchTheTrueObjectPositionsOnceTheModelHasLearnt) {
    const std::vector<std::size_t> prints = frameFingerprints(dataFolder / "city02BIG.mov");
    const std::map<int, std::vector<TrueObject>> truth = readWhollyVisibleObjects(dataFolder / "city02BIG.truth.csv");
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
        for (const TrueObject& o : objects->second) {
            double nearest = 1e9;
            for (const ofxCvBlob& blob : app.contourFinder.blobs) {
                nearest = std::min(nearest, std::hypot(blob.centroid.x * 4 - o.x, blob.centroid.y * 4 - o.y));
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
