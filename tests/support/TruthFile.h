#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

// The movie tool's .truth.csv: where each object of the generated street movie is, frame by
// frame, in full-frame pixels.
namespace truthfile {

struct Sighting {
    int frame = 0;
    int object = 0;
    double centreX = 0.0;  // centre of the object's area
    double centreY = 0.0;
    cv::Rect box;          // the whole object, not clipped to the picture
    int area = 0;
    bool inside = false;   // the whole object is in the picture
};

// Every row of the file, in file order; empty when the file cannot be read.
std::vector<Sighting> read(const std::string& path);

}  // namespace truthfile
