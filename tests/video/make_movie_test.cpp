/*
 * Checks the synthetic street movie that the MAKE_MOVIE tool writes, together with its truth file
 * of object sightings. GeneratedMovie has the first test process write street.mov and
 * street.truth.csv under a file lock. It then decodes the movie once through OpenCV's FFmpeg back
 * end, keeping the first and last frames, the mean change between neighbouring frames, and a
 * background taken as the per-byte median of every tenth frame. The tests compare decoded pixels
 * with that background and the truth rows: format and length, that objects show where and only
 * where the truth says, their areas and motion, how often they touch, and that the end joins the
 * start. A separate test runs the tool twice and requires identical output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TruthFile.h"

#if !defined(MAKE_MOVIE) || !defined(MOVIE_FOLDER)
#error "MAKE_MOVIE must name the movie tool and MOVIE_FOLDER a folder for its movie"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int width = 720;
constexpr int height = 576;
// areas, in frame pixels, that the analysis at a quarter of the size keeps (200 to 2592
// small pixels)
constexpr int smallestArea = 200 * 16;
// Each small pixel of the quarter-size analysis covers 4 by 4 frame pixels, hence the factor 16:
// 2592 small pixels are 41472 frame pixels here.
constexpr int largestArea = 2592 * 16;

using truthfile::Sighting;

// Reads the whole file in binary mode, so the truth files compare byte for byte.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void makeMovie(const fs::path& path, const std::string& options = "") {
    // The tool gets the output path and any options, and its standard output is discarded. A
    // non-zero exit status fails the test and shows the command; the ASSERT returns only from this
    // helper.
    const std::string command = std::string(MAKE_MOVIE) + " " + path.string() + " " + options + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::vector<cv::Mat> decodeAll(const fs::path& path) {
    // Opened with the FFmpeg back end, as every decode in this file is.
    cv::VideoCapture capture(path.string(), cv::CAP_FFMPEG);
    std::vector<cv::Mat> frames;
    // Each frame is cloned because read writes into this one Mat, whose buffer every stored entry
    // would otherwise share.
    cv::Mat frame;
    while (capture.read(frame)) frames.push_back(frame.clone());
    return frames;
}

double meanDifference(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    const cv::Scalar mean = cv::mean(difference);
    // The average of the three channel means of the absolute difference: one value in 0..255 for
    // 3-channel frames.
    return (mean[0] + mean[1] + mean[2]) / 3;
}

// Largest channel difference of each pixel.
cv::Mat differenceFrom(const cv::Mat& frame, const cv::Mat& background) {
    cv::Mat difference;
    cv::absdiff(frame, background, difference);
    std::vector<cv::Mat> channels;
    cv::split(difference, channels);
    // For each pixel, the largest of the three channel differences: (10, 50, 5) gives 50, so a
    // change in any one colour counts fully.
    cv::Mat largest = cv::max(cv::max(channels[0], channels[1]), channels[2]);
    return largest;
}

// The full movie, written once for all tests (which run in processes of their own, so
// the first one writes it under a lock, anew whenever the tool has changed); the frames
// are decoded one by one.
class GeneratedMovie : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path folder = MOVIE_FOLDER;
        fs::create_directories(folder);
        moviePath = folder / "street.mov";
        const fs::path truthPath = folder / "street.truth.csv";
        // A lock file shared by all test processes. LOCK_EX blocks until no other process holds
        // it, so only one process writes the movie and the others find it finished.
        const int lock = open((folder / "lock").c_str(), O_CREAT | O_RDWR, 0644);
        flock(lock, LOCK_EX);
        // The movie is rewritten when either file is missing or older than the tool's executable.
        const auto tool = fs::last_write_time(MAKE_MOVIE);
        if (!fs::exists(moviePath) || !fs::exists(truthPath) || fs::last_write_time(moviePath) < tool ||
            fs::last_write_time(truthPath) < tool) {
            makeMovie(moviePath);
        }
        flock(lock, LOCK_UN);
        close(lock);
        // Read after the lock is released, when any writer has already finished.
        truth = truthfile::read(truthPath.string());
        // byFrame groups sightings by frame number for the per-frame checks.
        for (const Sighting& s : truth) byFrame[s.frame].push_back(s);

        cv::VideoCapture capture(moviePath.string(), cv::CAP_FFMPEG);
        framesPerSecond = capture.get(cv::CAP_PROP_FPS);
        std::vector<cv::Mat> samples;
        cv::Mat frame, previous;
        while (capture.read(frame)) {
            if (frameCount == 0) first = frame.clone();
            // Every tenth frame goes into the samples for the background median.
            if (frameCount % 10 == 0) samples.push_back(frame.clone());
            // steps gets one entry per pair of neighbouring frames, frameCount-1 in all.
            if (!previous.empty()) steps.push_back(meanDifference(previous, frame));
            // Cloned because frame is overwritten by the next read.
            previous = frame.clone();
            ++frameCount;
        }
        // After the loop, previous holds the final decoded frame.
        last = previous;
        background = medianOf(samples);
    }
    // Every object is away from most samples of a pixel, so their median is the street.
    static cv::Mat medianOf(const std::vector<cv::Mat>& samples) {
        // Works byte by byte over the raw buffers, which needs continuous 8-bit 3-channel samples
        // of one size.
        cv::Mat median(samples.front().size(), CV_8UC3);
        std::vector<uchar> values(samples.size());
        const std::size_t bytes = median.total() * 3;
        for (std::size_t i = 0; i < bytes; ++i) {
            for (std::size_t k = 0; k < samples.size(); ++k) values[k] = samples[k].data[i];
            // nth_element puts the middle value at size/2: samples 10, 200, 12, 11, 13 give 12, so
            // an object passing over the pixel does not move the result. With an even count it
            // takes the upper of the two middle values.
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            median.data[i] = values[values.size() / 2];
        }
        return median;
    }

    static fs::path moviePath;
    static std::vector<Sighting> truth;
    static std::map<int, std::vector<Sighting>> byFrame;
    static double framesPerSecond;
    static int frameCount;
    static cv::Mat first, last, background;
    static std::vector<double> steps;  // mean difference of each frame from the one before
};
fs::path GeneratedMovie::moviePath;
std::vector<Sighting> GeneratedMovie::truth;
std::map<int, std::vector<Sighting>> GeneratedMovie::byFrame;
double GeneratedMovie::framesPerSecond = 0;
int GeneratedMovie::frameCount = 0;
cv::Mat GeneratedMovie::first, GeneratedMovie::last, GeneratedMovie::background;
std::vector<double> GeneratedMovie::steps;

TEST_F(GeneratedMovie, IsAtLeastTwentySecondsOf720By576At25FramesASecond) {
    EXPECT_EQ(first.cols, width);
    EXPECT_EQ(first.rows, height);
    EXPECT_DOUBLE_EQ(framesPerSecond, 25.0);
    EXPECT_GE(frameCount, 20 * 25);
    // The last truth row must lie in the last decoded frame; this holds when the truth is ordered
    // by frame and something is seen in that frame.
    EXPECT_EQ(truth.back().frame, frameCount - 1);
}

TEST_F(GeneratedMovie, TruthMarksEveryObjectAndNothingElseDiffersFromTheStreet) {
    cv::VideoCapture capture(moviePath.string(), cv::CAP_FFMPEG);
    cv::Mat frame;
    long strayPixels = 0, checkedPixels = 0;
    int centresChecked = 0;
    for (int k = 0; capture.read(frame); ++k) {
        const cv::Mat difference = differenceFrom(frame, background);
        // 255 marks pixels checked for stray change; each sighting clears its box plus 6 pixels on
        // every side.
        cv::Mat away(difference.size(), CV_8UC1, cv::Scalar(255));
        for (const Sighting& s : byFrame[k]) {
            const cv::Point centre(static_cast<int>(s.centreX), static_cast<int>(s.centreY));
            if (s.inside) {
                // A visible object's centre must differ from the street by more than 40 in some
                // channel.
                EXPECT_GT(difference.at<uchar>(centre), 40) << "frame " << k << " object " << s.object;
                ++centresChecked;
            }
            const cv::Rect margin(s.box.x - 6, s.box.y - 6, s.box.width + 12, s.box.height + 12);
            // The grown box is clipped to the frame before clearing, since a box near an edge
            // reaches outside it.
            away(margin & cv::Rect(0, 0, width, height)).setTo(0);
        }
        // Counts pixels outside every margin that differ by more than 30; at most 1 in 10000
        // checked pixels may.
        strayPixels += cv::countNonZero((difference > 30) & away);
        checkedPixels += cv::countNonZero(away);
    }
    EXPECT_GT(centresChecked, 1000);
    EXPECT_LT(static_cast<double>(strayPixels) / checkedPixels, 1e-4) << strayPixels << " stray pixels";
}

TEST_F(GeneratedMovie, AnObjectCoversAsManyPixelsAsItsTruthSays) {
    cv::VideoCapture capture(moviePath.string(), cv::CAP_FFMPEG);
    cv::Mat frame;
    std::map<int, bool> measured;
    for (int k = 0; capture.read(frame); ++k) {
        for (const Sighting& s : byFrame[k]) {
            // Each object is measured once, at the first frame where it is inside.
            if (!s.inside || measured[s.object]) continue;
            // Pixels of the box that differ from the street by more than 25 must number within 10%
            // of the truth area, for example 3600 to 4400 for an area of 4000.
            const cv::Mat changed = differenceFrom(frame(s.box), background(s.box)) > 25;
            EXPECT_NEAR(cv::countNonZero(changed), s.area, 0.1 * s.area) << "object " << s.object;
            measured[s.object] = true;
        }
    }
    EXPECT_GE(measured.size(), 5u);
}

TEST_F(GeneratedMovie, ObjectAreasLieWithinWhatTheAnalysisKeeps) {
    for (const Sighting& s : truth) {
        // Every sighting counts here, including those not inside.
        EXPECT_GT(s.area, smallestArea) << "object " << s.object;
        EXPECT_LT(s.area, largestArea) << "object " << s.object;
    }
}

TEST_F(GeneratedMovie, ObjectsEnterCrossPauseAndLeave) {
    std::map<int, std::vector<Sighting>> byObject;
    for (const Sighting& s : truth) byObject[s.object].push_back(s);
    ASSERT_GE(byObject.size(), 5u);
    int pausing = 0;
    for (const auto& [object, seen] : byObject) {
        // Fewer sightings than frames means the object is absent from at least one frame.
        EXPECT_LT(seen.size(), static_cast<std::size_t>(frameCount)) << "object " << object << " never leaves";
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Sighting& s) { return !s.inside; }))
            << "object " << object << " never enters";
        const auto [left, right] = std::minmax_element(
            seen.begin(), seen.end(), [](const Sighting& a, const Sighting& b) { return a.centreX < b.centreX; });
        // Its centre x must span more than 620 pixels over its sightings.
        EXPECT_GT(right->centreX - left->centreX, width - 100) << "object " << object << " does not cross";
        int still = 0, longestStill = 0;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            // A still step is the next frame with an unchanged centre x; still counts such steps
            // in a row, so 20 means 21 consecutive sightings at one x.
            const bool same = seen[i].frame == seen[i - 1].frame + 1 && seen[i].centreX == seen[i - 1].centreX;
            still = same ? still + 1 : 0;
            longestStill = std::max(longestStill, still);
        }
        if (longestStill >= 20) ++pausing;
    }
    EXPECT_GE(pausing, 2);
}

TEST_F(GeneratedMovie, ObjectsStayApartMostOfTheTime) {
    int framesWithOverlap = 0;
    for (const auto& [frame, seen] : byFrame) {
        bool overlap = false;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            for (std::size_t j = i + 1; j < seen.size(); ++j) {
                // Box i grown by 8 pixels on each side; boxes nearer than that count as touching.
                const cv::Rect grown(seen[i].box.x - 8, seen[i].box.y - 8, seen[i].box.width + 16, seen[i].box.height + 16);
                overlap = overlap || !(grown & seen[j].box).empty();
            }
        }
        framesWithOverlap += overlap ? 1 : 0;
    }
    // Fewer than a tenth of the frames may hold a touching pair: with 500 frames, at most 49.
    EXPECT_LT(framesWithOverlap, frameCount / 10);
}

TEST_F(GeneratedMovie, TheLastFrameFlowsIntoTheFirst) {
    // the picture changes from the last frame to the first no more than between neighbours
    EXPECT_LE(meanDifference(last, first), 1.2 * *std::max_element(steps.begin(), steps.end()));

    // and every object seen at both ends takes one of its usual steps
    std::map<int, double> longestStep;
    // Sightings keyed by object and frame, for finding the same object one frame earlier.
    std::map<std::pair<int, int>, Sighting> at;
    for (const Sighting& s : truth) at[{s.object, s.frame}] = s;
    // longestStep holds each object's largest centre move between consecutive frames in the truth.
    for (const Sighting& s : truth) {
        const auto before = at.find({s.object, s.frame - 1});
        if (before == at.end()) continue;
        const double step = std::hypot(s.centreX - before->second.centreX, s.centreY - before->second.centreY);
        longestStep[s.object] = std::max(longestStep[s.object], step);
    }
    int acrossTheLoop = 0;
    // Pairs each object seen in frame 0 with its sighting in the last frame, as the step across
    // the loop.
    for (const Sighting& s : byFrame[0]) {
        const auto before = at.find({s.object, frameCount - 1});
        if (before == at.end()) continue;
        const double step = std::hypot(s.centreX - before->second.centreX, s.centreY - before->second.centreY);
        // The jump from the last frame to the first may be no larger than the object's longest
        // ordinary step, plus 0.01 for rounding, and must not be zero.
        EXPECT_LE(step, longestStep[s.object] + 0.01) << "object " << s.object;
        EXPECT_GT(step, 0.0) << "object " << s.object;
        ++acrossTheLoop;
    }
    EXPECT_GE(acrossTheLoop, 1);
}

TEST(MovieTool, TwoRunsWriteTheSameFramesAndTruth) {
    // One folder per process id, so concurrent runs do not share files.
    const fs::path folder = fs::temp_directory_path() / ("make_movie_twice_" + std::to_string(getpid()));
    fs::create_directories(folder);
    makeMovie(folder / "a.mov", "--frames 30");
    makeMovie(folder / "b.mov", "--frames 30");
    const std::vector<cv::Mat> a = decodeAll(folder / "a.mov");
    const std::vector<cv::Mat> b = decodeAll(folder / "b.mov");
    // The truth files must match byte for byte.
    EXPECT_EQ(readFile(folder / "a.truth.csv"), readFile(folder / "b.truth.csv"));
    // Removed before the size asserts, which would otherwise return early and leave the folder
    // behind.
    fs::remove_all(folder);

    ASSERT_EQ(a.size(), 30u);
    ASSERT_EQ(b.size(), 30u);
    // A NORM_INF of 0 means no byte differs between the two decodes.
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(cv::norm(a[k], b[k], cv::NORM_INF), 0.0) << "frame " << k;
}

}  // namespace
