#pragma once

#include "ofxCvImage.h"

// An 8-bit image of one channel.
class ofxCvGrayscaleImage : public ofxCvImage {
public:
    ofxCvGrayscaleImage();

    // Copies an OpenCV image of the same size, channel count and depth; refuses any other.
    ofxCvGrayscaleImage& operator=(const cv::Mat& mom);
    // Binary: a pixel above value becomes 255 and any other 0 (the reverse when inverted).
    void threshold(int value, bool invert);
};
