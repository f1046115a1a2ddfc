#pragma once

#include <opencv2/core.hpp>

// Synthetic camera frames for the analysis tests.
namespace scene {

// The clean 8-bit colour frame with Gaussian noise of the given standard deviation per channel.
inline cv::Mat withSensorNoise(const cv::Mat& clean, cv::RNG& rng, double sigma = 2.0) {
    cv::Mat noise(clean.size(), CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(sigma));
    cv::Mat out;
    clean.convertTo(out, CV_16SC3);
    out += noise;
    out.convertTo(out, CV_8UC3);
    return out;
}

}  // namespace scene
