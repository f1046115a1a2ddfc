/*
 * Turns the contours of a grayscale image into blobs. OpenCV finds the contours, which are kept in
 * a member between calls. Those whose absolute area lies strictly inside the range are sorted
 * largest first and cut to the count asked for. Each survivor is then measured into an ofxCvBlob.
 * blobs is cleared before anything else, so an empty image leaves no blobs.
 */
#include "ofxCvContourFinder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <opencv2/imgproc.hpp>

void ofxCvContourFinder::findContours(ofxCvGrayscaleImage& input, int minArea, int maxArea, int nConsidered,
                                      bool bFindHoles, bool bUseApproximation) {
    blobs.clear();
    const cv::Mat image = input.getCvImage();
    if (image.empty()) return;
    // RETR_LIST returns every contour in one flat list, holes included; RETR_EXTERNAL returns only
    // the outermost outlines.
    cv::findContours(image, contours, bFindHoles ? cv::RETR_LIST : cv::RETR_EXTERNAL,
                     bUseApproximation ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE);

    // (absolute area, signed area, contour index) of the contours in range
    struct Kept {
        float area;
        double signedArea;
        std::size_t index;
    };
    std::vector<Kept> kept;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        // Oriented area: its sign is kept with the entry and later tells an outer contour from a
        // hole.
        const double signedArea = cv::contourArea(contours[i], true);
        const float area = static_cast<float>(std::fabs(signedArea));
        if (area > minArea && area < maxArea) kept.push_back({area, signedArea, i});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.area > b.area; });
    // A negative nConsidered is clamped to 0 and leaves no blobs; with 10 in range and nConsidered
    // 3, the three largest stay.
    if (static_cast<int>(kept.size()) > nConsidered) kept.resize(static_cast<std::size_t>(std::max(nConsidered, 0)));

    for (const Kept& k : kept) {
        const std::vector<cv::Point>& contour = contours[k.index];
        ofxCvBlob blob;
        blob.area = k.area;
        blob.perimeter = static_cast<float>(cv::arcLength(contour, true));
        const cv::Rect box = cv::boundingRect(contour);
        blob.boundingBox = ofRectangle(static_cast<float>(box.x), static_cast<float>(box.y),
                                       static_cast<float>(box.width), static_cast<float>(box.height));
        const cv::Moments m = cv::moments(contour);
        blob.centroid = ofPoint(static_cast<float>(m.m10 / m.m00), static_cast<float>(m.m01 / m.m00));
        // OpenCV lists outer contours with a negative oriented area, holes with a positive one
        blob.isHole = k.signedArea > 0.0;
        blob.points.reserve(contour.size());
        for (const cv::Point& p : contour) {
            blob.points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        }
        blob.pointCount = static_cast<int>(blob.points.size());
        blobs.push_back(std::move(blob));
    }
}
