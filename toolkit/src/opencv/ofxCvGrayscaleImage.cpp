/*
 * One-channel image: assignment copies only a matching cv::Mat, and threshold binarises in place;
 * both mark the pixels for upload at the next draw.
 */
#include "ofxCvGrayscaleImage.h"

#include <opencv2/imgproc.hpp>

#include "ofLog.h"

ofxCvGrayscaleImage::ofxCvGrayscaleImage() : ofxCvImage(1) {}

ofxCvGrayscaleImage& ofxCvGrayscaleImage::operator=(const cv::Mat& mom) {
    if (mom.size() != cvImage.size() || mom.type() != cvImage.type()) {
        ofLog(OF_LOG_ERROR, "in =, images need to match in size, channels, and depth");
        return *this;
    }
    mom.copyTo(cvImage);
    markChanged();
    return *this;
}

void ofxCvGrayscaleImage::threshold(int value, bool invert) {
    if (cvImage.empty()) return;
    // A pixel equal to value is not above it, so it becomes 0.
    cv::threshold(cvImage, cvImage, value, 255, invert ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY);
    markChanged();
}
