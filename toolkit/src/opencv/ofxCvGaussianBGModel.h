#pragma once

#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "ofxCvGaussianBGModelParams.h"

// Adaptive mixture-of-Gaussians background model of 8-bit colour frames: every pixel holds
// up to K Gaussians, ordered by weight over standard deviation. The learning rate is
// 1/(frames seen) until the window is full and 1/(window size) after. A pixel is
// background when it matches one of the first Gaussians whose weights pass the
// background threshold.
class ofxCvGaussianBGModel {
public:
    // A model that has learnt firstFrame (8-bit, 3 channels); null, with a logged reason,
    // for another kind of frame, a missing record or settings out of range.
    static std::unique_ptr<ofxCvGaussianBGModel> create(const cv::Mat& firstFrame,
                                                        const ofxCvGaussianBGModelParams* params);

    // Learns a frame of the first frame's size and type and rebuilds the foreground;
    // the number of foreground regions kept. Another frame is refused (logged, 0).
    int update(const cv::Mat& frame);

    // 8-bit, 1 channel, the first frame's size: 255 in the filled foreground regions whose
    // bounding box covers at least the minimum area, 0 elsewhere.
    const cv::Mat& getForeground() const { return foreground; }

private:
    // One Gaussian over the three channels; variance is the sum of the channels' variances.
    struct Gaussian {
        float weight;  // divided by weightScale
        float mean[3];
        float variance;
        float matches;  // frames matched since it was made
    };

    // What every pixel of one frame learns with, in the units of the stored weights.
    struct Step {
        bool windowFull;
        float matchGain;         // what a match adds to a stored weight: the learning rate
        float initialWeight;     // a new Gaussian's stored weight
        float backgroundWeight;  // the background threshold
    };

    ofxCvGaussianBGModel(const cv::Mat& firstFrame, const ofxCvGaussianBGModelParams& settings);

    // Every weight decays by the same factor in a frame: the factor goes into weightScale,
    // and only the matched Gaussian's weight is written.
    Step nextStep();
    // Learns one pixel; true when it is foreground.
    bool learnPixel(const unsigned char* pixel, Gaussian* g, unsigned char& inUse, const Step& step) const;
    void keepLargeRegions();

    ofxCvGaussianBGModelParams params;
    int gaussianCount;
    float matchFactor;         // a squared distance below matchFactor * variance matches
    float initialWeight;
    float initialVarianceSum;  // over the three channels
    float backgroundThreshold;
    long long framesSeen = 1;
    float weightScale = 1.0f;  // a Gaussian's weight is its stored weight times this

    std::vector<Gaussian> gaussians;   // gaussianCount per pixel, row by row
    std::vector<unsigned char> used;   // Gaussians in use per pixel
    cv::Mat rawForeground;
    cv::Mat foreground;
    std::vector<std::vector<cv::Point>> contours;
};
