/*
 * Writes small movies whose frames carry their own number in the green channel, reads that number
 * back from a decoded picture, and truncates files so tests can hand the player a cut movie.
 */
#include "TestMovie.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace testmovie {

// Frame 0 gives 16 and frame 9 gives 232; steps of 24 let frameOf round any green value within 11
// of a code back to the right frame.
int codeOfFrame(int frame) { return 16 + 24 * frame; }

namespace {
// Writes the frames, frame k showing the code of coded frame codedFrame(k).
void writeMovie(const std::string& path, int width, int height, int frames, double framesPerSecond,
                int (*codedFrame)(int)) {
    const bool avi = std::filesystem::path(path).extension() == ".avi";
    // The extension picks the codec: ".avi" gets Motion JPEG, any other extension gets MPEG-4.
    const int fourcc = avi ? cv::VideoWriter::fourcc('M', 'J', 'P', 'G') : cv::VideoWriter::fourcc('m', 'p', '4', 'v');
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, fourcc, framesPerSecond, cv::Size(width, height));
    if (!writer.isOpened()) throw std::runtime_error("cannot write " + path);
    for (int k = 0; k < frames; ++k) {
        // codedFrame maps the written position k to the frame number whose code the picture shows.
        const int code = codeOfFrame(codedFrame(k));
        cv::Mat frame(height, width, CV_8UC3);
        // OpenCV pictures are BGR
        frame(cv::Rect(0, 0, width, height / 2)).setTo(cv::Scalar(30, code, 220));
        frame(cv::Rect(0, height / 2, width, height - height / 2)).setTo(cv::Scalar(220, code, 30));
        // Matrix arithmetic saturates, so the lower right's blue of 220 + 90 stops at 255.
        frame(cv::Rect(width / 2, 0, width - width / 2, height)) += cv::Scalar(90, 0, 0);
        writer.write(frame);
    }
}
}  // namespace

void writeCodedMovie(const std::string& path, int width, int height, int frames, double framesPerSecond) {
    // Positions past the tenth wrap, so a 25-frame movie shows codes for 0 to 9, 0 to 9, then 0 to
    // 4.
    writeMovie(path, width, height, frames, framesPerSecond, [](int k) { return k % maxCodedFrames; });
}

void writeStillMovie(const std::string& path, int width, int height, int frames, double framesPerSecond) {
    writeMovie(path, width, height, frames, framesPerSecond, [](int) { return 0; });
}

int frameOf(const unsigned char* rgb, int width, int height) {
    // Samples the pixel a quarter in from the top left; index 1 is green in both RGB and BGR
    // order.
    const unsigned char* p = rgb + (static_cast<std::size_t>(height / 4) * width + width / 4) * 3;
    // Green 89 gives (89 - 16) / 24 ≈ 3.04, which rounds to frame 3.
    const int frame = static_cast<int>(std::lround((p[1] - 16) / 24.0));
    return frame >= 0 && frame < maxCodedFrames ? frame : -1;
}

void cutShort(const std::string& path, double keptShare) {
    const auto size = static_cast<double>(std::filesystem::file_size(path));
    // Keeps a share of the bytes, cut at any byte: 0.5 of a 1000-byte file keeps 500.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size * keptShare));
}

}  // namespace testmovie
