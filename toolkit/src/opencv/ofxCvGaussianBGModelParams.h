#pragma once

// Settings of the Gaussian-mixture background model, in OpenCV's field order. All zero
// until filled, which the model refuses.
struct ofxCvGaussianBGModelParams {
    int windowSize = 0;              // frames after which the learning rate stops falling
    int gaussianCount = 0;           // Gaussians per pixel
    double backgroundThreshold = 0;  // share of the weight that the background Gaussians pass
    double stdThreshold = 0;         // a match lies within this many standard deviations
    double minArea = 0;              // smallest bounding-box area of a kept foreground region
    double initialWeight = 0;        // weight of a Gaussian made for an unmatched pixel
    double initialVariance = 0;      // its variance per channel
};
