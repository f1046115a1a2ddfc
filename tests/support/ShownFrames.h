#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "ProgramUnderTest.h"

namespace e2e {

// The movie frame that a screenshot shows, the program drawing its frames unscaled at the
// window's origin.
struct ShownFrame {
    int index = -1;         // position in the movie, from 0
    double agreement = 0;   // share of sampled pixels equal to the screenshot's
    double runnerUp = 0;    // the same for the next best frame
    cv::Mat rgb;            // the frame as the player hands it out
};

struct MovieFrames {
    int count = 0;                  // frames in the movie
    std::vector<ShownFrame> shown;  // one per screenshot, in their order
};

// Decodes the movie once and picks, for each screenshot, the frame that agrees best with it
// on a grid of pixels.
MovieFrames findShownFrames(const std::string& moviePath, const std::vector<Image>& screenshots);

}  // namespace e2e
