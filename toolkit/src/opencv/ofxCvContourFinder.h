#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "ofxCvBlob.h"
#include "ofxCvGrayscaleImage.h"

// Finds the contours of a binary image and keeps the largest as blobs.
class ofxCvContourFinder {
public:
    // Rebuilds blobs from the contours of input (left as it is) whose area lies strictly
    // between minArea and maxArea: at most nConsidered, largest first. Only outer contours
    // unless bFindHoles; with bUseApproximation straight runs keep only their end points.
    void findContours(ofxCvGrayscaleImage& input, int minArea, int maxArea, int nConsidered, bool bFindHoles,
                      bool bUseApproximation = true);

    std::vector<ofxCvBlob> blobs;

private:
    std::vector<std::vector<cv::Point>> contours;
};
