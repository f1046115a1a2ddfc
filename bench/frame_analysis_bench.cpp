// Times the frame analysis, stage by stage, on the movie's frames, and OpenCV's contrib
// mixture-of-Gaussians subtractor on the same small frames for comparison with our model.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/bgsegm.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "ofxOpenCv.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace {

// The movie's size; decodeMovie stops at the first frame of any other size, so a different movie
// yields no frames and main exits.
constexpr int movieWidth = 720;
constexpr int movieHeight = 576;
// The analysis size is a quarter of the movie's each way: 720 / 4 = 180 and 576 / 4 = 144.
constexpr int workWidth = 180;
constexpr int workHeight = 144;
constexpr int maxFrames = 500;  // 20 s of the movie; every frame kept decoded in memory

using Clock = std::chrono::steady_clock;

// Frames as the player hands them out: 8-bit RGB, rows top down.
std::vector<cv::Mat> decodeMovie(const std::string& path) {
    std::vector<cv::Mat> frames;
    // If the file can't be opened, isOpened is false, the loop never runs and the empty list makes
    // main report the missing movie.
    cv::VideoCapture capture(path, cv::CAP_FFMPEG);
    cv::Mat bgr;
    while (capture.isOpened() && static_cast<int>(frames.size()) < maxFrames && capture.read(bgr)) {
        if (bgr.cols != movieWidth || bgr.rows != movieHeight) break;
        cv::Mat rgb;
        // OpenCV decodes to BGR, so each frame is turned into RGB to match the player's frames
        // that the analysis normally receives.
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        frames.push_back(rgb);
    }
    return frames;
}

double median(std::vector<double> values) {
    // Only the middle element is put in place; with an even count this is the upper middle value,
    // e.g. four samples give the one at index 2. Each list holds one sample per frame, and main
    // has already returned if there are no frames.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Times one call, in milliseconds, into samples.
template <typename Stage>
void timed(std::vector<double>& samples, Stage stage) {
    const auto start = Clock::now();
    stage();
    // Makes the stage's memory writes complete before the second clock reading.
    benchmark::ClobberMemory();
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

}  // namespace

int main() {
    const std::string moviePath = std::string(PROJECT_ROOT) + "/data/city02BIG.mov";
    const std::vector<cv::Mat> frames = decodeMovie(moviePath);
    if (frames.empty()) {
        std::fprintf(stderr, "no 720x576 frames in %s: run scripts/prepare-data.sh <build folder>\n", moviePath.c_str());
        return 1;
    }
    std::printf("%zu frames of %dx%d from %s\n", frames.size(), movieWidth, movieHeight, moviePath.c_str());

    ofxCvColorImage fullFrame;
    ofxCvColorImage smallFrame;
    ofxCvGrayscaleImage foregroundMask;
    ofxCvContourFinder contourFinder;
    fullFrame.allocate(movieWidth, movieHeight);
    smallFrame.allocate(workWidth, workHeight);
    foregroundMask.allocate(workWidth, workHeight);
    // Its first three values also go to the peer below, so both models learn with the same
    // settings.
    const ofxCvGaussianBGModelParams record{500, 5, 0.7, 3.5, 15.0, 0.05, 30.0};
    std::unique_ptr<ofxCvGaussianBGModel> model = ofxCvGaussianBGModel::create(smallFrame.getCvImage(), &record);
    cv::Ptr<cv::BackgroundSubtractor> peer = cv::bgsegm::createBackgroundSubtractorMOG(500, 5, 0.7);
    cv::Mat peerMask;
    // One untimed call before the loop, so any first-call cost of the peer stays out of peerTimes.
    peer->apply(smallFrame.getCvImage(), peerMask);

    // Listed in stage-index order; the report numbers them i + 3, i.e. steps 3 to 9.
    const char* names[] = {"copy frame", "shrink", "model update", "take mask", "blur", "threshold", "find contours"};
    std::vector<double> stage[7];
    std::vector<double> total;
    std::vector<double> peerTimes;
    std::size_t blobCount = 0;
    for (const cv::Mat& frame : frames) {
        // Covers all seven stages of this frame together, including the timing calls themselves.
        const auto start = Clock::now();
        timed(stage[0], [&] { fullFrame.setFromPixels(frame.data, movieWidth, movieHeight); });
        timed(stage[1], [&] { smallFrame.scaleIntoMe(fullFrame, 0); });
        timed(stage[2], [&] { model->update(smallFrame.getCvImage()); });
        timed(stage[3], [&] { foregroundMask = model->getForeground(); });
        timed(stage[4], [&] { foregroundMask.blur(2); });
        timed(stage[5], [&] { foregroundMask.threshold(80, false); });
        // Keeps blobs of area 200 up to a tenth of the small frame (180 * 144 / 10 = 2592), at
        // most 10 of them, without holes.
        timed(stage[6], [&] { contourFinder.findContours(foregroundMask, 200, workWidth * workHeight / 10, 10, false, true); });
        total.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Summed over all frames for the mean blobs per frame printed below.
        blobCount += contourFinder.blobs.size();
        // the peer learns the same small frame, outside the analysis' time
        timed(peerTimes, [&] { peer->apply(smallFrame.getCvImage(), peerMask); });
    }

    std::printf("median time per frame (ms):\n");
    for (int i = 0; i < 7; ++i) std::printf("  step %d %-14s %8.4f\n", i + 3, names[i], median(stage[i]));
    const double perFrame = median(total);
    // Frames per second come from the median frame time: 2 ms per frame would print 500.
    std::printf("  steps 3 to 9 together  %8.4f  (%.0f frames per second)\n", perFrame, 1000.0 / perFrame);
    std::printf("  blobs per frame, mean  %8.2f\n", static_cast<double>(blobCount) / frames.size());
    const double ours = median(stage[2]);
    const double theirs = median(peerTimes);
    // A ratio below 1 means our model's update took less median time than the peer's apply.
    std::printf("model update: ours %.4f ms, OpenCV bgsegm MOG %.4f ms, ratio %.3f (target at most 1.0)\n", ours, theirs,
                ours / theirs);
    return 0;
}
