/*
 * Keeps a per-pixel mixture of colour Gaussians and labels every new frame against it. create
 * checks the frame and settings before the private constructor seeds one Gaussian per pixel.
 * update gets the frame's learning step from nextStep, runs learnPixel on each pixel into
 * rawForeground, and keepLargeRegions paints the kept regions into foreground. Weights are stored
 * divided by a shared weightScale, so the per-frame decay of every weight is one multiply.
 */
#include "ofxCvGaussianBGModel.h"

#include <algorithm>
#include <string>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "ofLog.h"

namespace {
constexpr int maxGaussians = 255;  // the per-pixel count is a byte

// Why the settings cannot make a model; empty when they can. Written so that NaN fails.
std::string invalidSetting(const ofxCvGaussianBGModelParams& p) {
    if (!(p.windowSize >= 1)) return "the window size must be at least 1";
    if (!(p.gaussianCount >= 1 && p.gaussianCount <= maxGaussians)) return "the number of Gaussians must be 1 to 255";
    if (!(p.backgroundThreshold > 0 && p.backgroundThreshold <= 1)) return "the background threshold must be above 0 and at most 1";
    if (!(p.stdThreshold > 0)) return "the standard-deviation threshold must be positive";
    if (!(p.minArea >= 0)) return "the minimum area must not be negative";
    if (!(p.initialWeight > 0 && p.initialWeight < 1)) return "the initial weight must lie between 0 and 1";
    if (!(p.initialVariance > 0)) return "the initial variance must be positive";
    return {};
}

void logRefusal(const std::string& why) { ofLog(OF_LOG_ERROR, "in the Gaussian background model, " + why); }

bool isColourFrame(const cv::Mat& frame) { return !frame.empty() && frame.type() == CV_8UC3; }
}  // namespace

std::unique_ptr<ofxCvGaussianBGModel> ofxCvGaussianBGModel::create(const cv::Mat& firstFrame,
                                                                   const ofxCvGaussianBGModelParams* params) {
    if (params == nullptr) {
        logRefusal("no settings were given");
        return nullptr;
    }
    if (!isColourFrame(firstFrame)) {
        logRefusal("the first frame must be an 8-bit image of 3 channels");
        return nullptr;
    }
    const std::string why = invalidSetting(*params);
    if (!why.empty()) {
        logRefusal(why);
        return nullptr;
    }
    return std::unique_ptr<ofxCvGaussianBGModel>(new ofxCvGaussianBGModel(firstFrame, *params));
}

// Matching compares a squared distance with matchFactor times the summed variance, so no root is
// taken; stdThreshold 2.5 gives 6.25, and an initialVariance of 4 gives a sum of 12.
ofxCvGaussianBGModel::ofxCvGaussianBGModel(const cv::Mat& firstFrame, const ofxCvGaussianBGModelParams& settings)
    : params(settings),
      gaussianCount(settings.gaussianCount),
      matchFactor(static_cast<float>(settings.stdThreshold * settings.stdThreshold)),
      initialWeight(static_cast<float>(settings.initialWeight)),
      initialVarianceSum(static_cast<float>(3.0 * settings.initialVariance)),
      backgroundThreshold(static_cast<float>(settings.backgroundThreshold)),
      gaussians(firstFrame.total() * static_cast<std::size_t>(settings.gaussianCount)),
      used(firstFrame.total(), 1),
      rawForeground(firstFrame.size(), CV_8UC1, cv::Scalar(0)),
      foreground(firstFrame.size(), CV_8UC1, cv::Scalar(0)) {
    // every pixel starts with one Gaussian: the first frame's colour, all the weight
    for (int y = 0; y < firstFrame.rows; ++y) {
        const unsigned char* row = firstFrame.ptr<unsigned char>(y);
        for (int x = 0; x < firstFrame.cols; ++x) {
            // Only slot 0 of each pixel's block is written; used starts at 1 everywhere, so the
            // later slots are not read until filled.
            Gaussian& g = gaussians[(static_cast<std::size_t>(y) * firstFrame.cols + x) * gaussianCount];
            g = {1.0f, {float(row[3 * x]), float(row[3 * x + 1]), float(row[3 * x + 2])}, initialVarianceSum, 1.0f};
        }
    }
}

int ofxCvGaussianBGModel::update(const cv::Mat& frame) {
    if (!isColourFrame(frame) || frame.size() != foreground.size()) {
        logRefusal("a frame must have the first frame's size and type");
        return 0;
    }
    const Step step = nextStep();
    Gaussian* g = gaussians.data();
    unsigned char* count = used.data();
    for (int y = 0; y < frame.rows; ++y) {
        const unsigned char* pixel = frame.ptr<unsigned char>(y);
        unsigned char* out = rawForeground.ptr<unsigned char>(y);
        // g and count step through the pixel-major arrays in the constructor's row-by-row order,
        // by gaussianCount Gaussians and one count per pixel.
        for (int x = 0; x < frame.cols; ++x, pixel += 3, g += gaussianCount, ++count) {
            out[x] = learnPixel(pixel, g, *count, step) ? 255 : 0;
        }
    }
    keepLargeRegions();
    return static_cast<int>(contours.size());
}

ofxCvGaussianBGModel::Step ofxCvGaussianBGModel::nextStep() {
    // framesSeen starts at 1 for the first frame, so the first update uses alpha 1/2; with
    // windowSize 100, alpha falls as 1/framesSeen until it reaches 1/100 and stays there.
    ++framesSeen;
    const bool windowFull = framesSeen >= params.windowSize;
    const float alpha = 1.0f / static_cast<float>(windowFull ? params.windowSize : framesSeen);
    weightScale *= 1.0f - alpha;
    // stored weights grow as the scale falls: fold it into them before they get large
    if (weightScale < 1e-12f) {
        for (Gaussian& g : gaussians) g.weight *= weightScale;
        weightScale = 1.0f;
    }
    // Dividing by weightScale puts the rate, new weight and threshold in stored units, so
    // learnPixel never reads weightScale for them.
    return {windowFull, alpha / weightScale, initialWeight / weightScale, backgroundThreshold / weightScale};
}

bool ofxCvGaussianBGModel::learnPixel(const unsigned char* pixel, Gaussian* g, unsigned char& inUse,
                                      const Step& step) const {
    const float px[3] = {float(pixel[0]), float(pixel[1]), float(pixel[2])};
    const int n = inUse;
    // weight / sqrt(variance), compared without the root
    const auto ranksAbove = [](const Gaussian& a, const Gaussian& b) {
        return a.weight * a.weight * b.variance > b.weight * b.weight * a.variance;
    };

    int k = 0;
    float d[3] = {0, 0, 0};
    float d2 = 0;
    // Gaussians are tried in rank order and the first close enough wins; d and d2 are left holding
    // that match's offsets for the update.
    for (; k < n; ++k) {
        d[0] = px[0] - g[k].mean[0];
        d[1] = px[1] - g[k].mean[1];
        d[2] = px[2] - g[k].mean[2];
        d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (d2 < matchFactor * g[k].variance) break;
    }

    if (k == n) {
        // no match: a new Gaussian in a free slot or in place of the weakest
        const int slot = n < gaussianCount ? n : n - 1;
        if (n < gaussianCount) ++inUse;
        // The others' true weights are scaled to sum to 1 - initialWeight, so with the new one's
        // initialWeight the total is 1; with no others the loops do not run.
        float others = 0;
        for (int j = 0; j < slot; ++j) others += g[j].weight;
        const float scale = others > 0 ? (1.0f - initialWeight) / (others * weightScale) : 0.0f;
        for (int j = 0; j < slot; ++j) g[j].weight *= scale;
        g[slot] = {step.initialWeight, {px[0], px[1], px[2]}, initialVarianceSum, 1.0f};
        for (k = slot; k > 0 && ranksAbove(g[k], g[k - 1]); --k) std::swap(g[k], g[k - 1]);
        return true;
    }

    Gaussian& m = g[k];
    m.weight += step.matchGain;
    // Before the window is full, rho = 1/matches makes the mean a running average of the matched
    // colours.
    m.matches += 1.0f;
    // alpha over the true weight: alpha / (weight * weightScale)
    const float rho = step.windowFull ? std::min(1.0f, step.matchGain / m.weight) : 1.0f / m.matches;
    m.mean[0] += rho * d[0];
    m.mean[1] += rho * d[1];
    m.mean[2] += rho * d[2];
    // The variance moves toward d2, the squared distance from the mean before this update.
    m.variance += rho * (d2 - m.variance);

    // only the matched Gaussian can change its rank
    while (k > 0 && ranksAbove(g[k], g[k - 1])) {
        std::swap(g[k], g[k - 1]);
        --k;
    }
    while (k + 1 < n && ranksAbove(g[k + 1], g[k])) {
        std::swap(g[k], g[k + 1]);
        ++k;
    }
    // background when the Gaussians ranked above it have not yet passed the threshold
    float above = 0;
    // With true weights 0.6, 0.3, 0.1 and threshold 0.7: a match at k = 1 gives 0.6, not above
    // 0.7, so background; at k = 2, 0.9, so foreground.
    for (int j = 0; j < k; ++j) above += g[j].weight;
    return above > step.backgroundWeight;
}

void ofxCvGaussianBGModel::keepLargeRegions() {
    // Only outer outlines are taken, so holes inside a region are filled when it is drawn back.
    cv::findContours(rawForeground, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    const double minArea = params.minArea;
    contours.erase(std::remove_if(contours.begin(), contours.end(),
                                  [minArea](const std::vector<cv::Point>& c) { return cv::boundingRect(c).area() < minArea; }),
                   contours.end());
    // Cleared first so that regions of earlier frames do not remain.
    foreground.setTo(0);
    cv::drawContours(foreground, contours, -1, cv::Scalar(255), cv::FILLED);
}
