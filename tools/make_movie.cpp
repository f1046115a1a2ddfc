// Writes the street movie the program analyses, and beside it the true positions of its
// objects (<movie>.truth.csv, without the .mov), for tests.
//
//   make_movie <movie.mov> [--frames N]
//
// --frames writes only the first N frames of the looping period (for quick tests).
#include <opencv2/videoio.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "StreetScene.h"

namespace {

int usage() {
    std::cerr << "usage: make_movie <movie.mov> [--frames N]\n";
    return 2;
}

void writeTruth(const StreetScene& scene, int frames, const std::filesystem::path& path) {
    std::ofstream truth(path);
    truth << "frame,object,centre_x,centre_y,box_x,box_y,box_width,box_height,area,inside\n";
    char line[160];
    for (int frame = 0; frame < frames; ++frame) {
        for (const StreetScene::Sighting& s : scene.sightings(frame)) {
            std::snprintf(line, sizeof line, "%d,%d,%.2f,%.2f,%d,%d,%d,%d,%d,%d\n", frame, s.object, s.centre.x,
                          s.centre.y, s.box.x, s.box.y, s.box.width, s.box.height, s.area, s.inside ? 1 : 0);
            truth << line;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return usage();
    const std::filesystem::path moviePath = argv[1];
    int frames = StreetScene::period;
    if (argc == 4) {
        if (std::string(argv[2]) != "--frames") return usage();
        frames = std::atoi(argv[3]);
        if (frames < 1) return usage();
    }

    const auto start = std::chrono::steady_clock::now();
    const StreetScene scene;
    std::filesystem::path truthPath = moviePath;
    truthPath.replace_extension(".truth.csv");
    writeTruth(scene, frames, truthPath);

    // written under another name first, so that an interrupted run leaves no movie behind
    std::filesystem::path partial = moviePath;
    partial.replace_extension(".partial.mov");
    {
        // MPEG-4 in a QuickTime file: quick to decode, and read and written by the FFmpeg
        // that OpenCV uses. It keeps the static street steady from frame to frame, where
        // H.264 at OpenCV's fixed quality redraws edges at every key frame and a background
        // model then sees them flicker.
        cv::VideoWriter writer(partial.string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'),
                               StreetScene::framesPerSecond, cv::Size(StreetScene::width, StreetScene::height));
        if (!writer.isOpened()) {
            std::cerr << "make_movie: cannot write an MPEG-4 movie to " << partial << "\n";
            return 1;
        }
        for (int frame = 0; frame < frames; ++frame) writer.write(scene.render(frame));
    }
    std::filesystem::rename(partial, moviePath);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "make_movie: wrote " << frames << " frames to " << moviePath.string() << " ("
              << std::filesystem::file_size(moviePath) << " bytes) in " << seconds << " s\n";
    return 0;
}
