#include "ShownFrames.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cstdlib>

namespace e2e {

namespace {
constexpr int gridStep = 6;

// Share of the grid's pixels on which the frame and the screenshot agree to within one
// level per channel (the movie's own colours differ from frame to frame by its noise).
double agreement(const cv::Mat& rgb, const Image& shot) {
    long equal = 0, sampled = 0;
    for (int y = gridStep / 2; y < rgb.rows && y < shot.height; y += gridStep) {
        const unsigned char* row = rgb.ptr<unsigned char>(y);
        for (int x = gridStep / 2; x < rgb.cols && x < shot.width; x += gridStep) {
            const unsigned char* a = row + x * 3;
            const unsigned char* b = shot.at(x, y);
            ++sampled;
            if (std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1) ++equal;
        }
    }
    return sampled == 0 ? 0.0 : static_cast<double>(equal) / sampled;
}
}  // namespace

MovieFrames findShownFrames(const std::string& moviePath, const std::vector<Image>& screenshots) {
    MovieFrames movie;
    movie.shown.resize(screenshots.size());
    cv::VideoCapture capture(moviePath, cv::CAP_FFMPEG);
    cv::Mat bgr, rgb;
    while (capture.read(bgr)) {
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        for (std::size_t i = 0; i < screenshots.size(); ++i) {
            ShownFrame& best = movie.shown[i];
            const double a = agreement(rgb, screenshots[i]);
            if (a > best.agreement) {
                best.runnerUp = best.agreement;
                best.agreement = a;
                best.index = movie.count;
                rgb.copyTo(best.rgb);
            } else if (a > best.runnerUp) {
                best.runnerUp = a;
            }
        }
        ++movie.count;
    }
    return movie;
}

}  // namespace e2e
