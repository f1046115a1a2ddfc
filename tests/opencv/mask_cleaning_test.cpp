#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ofxOpenCv.h"

namespace {

// The frame analysis cleans the model's mask with a blur of size 2 and a threshold of 80:
// a pixel ends as foreground when at least 3 of its 3 x 3 neighbourhood were.
struct CleaningCase {
    const char* name;
    std::vector<cv::Rect> foreground;  // filled with 255 before cleaning
    int expectedCount;                 // foreground pixels after cleaning
    cv::Rect expectedBounds;           // their bounding box (empty when none)
};

class MaskCleaning : public testing::TestWithParam<CleaningCase> {};

TEST_P(MaskCleaning, BlurTwoAndThresholdEightyKeepOnlyWhatHasThreeNeighbours) {
    const CleaningCase& c = GetParam();
    ofxCvGrayscaleImage mask;
    mask.allocate(180, 144);
    cv::Mat m = mask.getCvImage();
    for (const cv::Rect& r : c.foreground) m(r).setTo(255);

    mask.blur(2);
    mask.threshold(80, false);

    const cv::Mat result = mask.getCvImage();
    EXPECT_EQ(cv::countNonZero(result == 255), c.expectedCount);
    EXPECT_EQ(cv::countNonZero(result), c.expectedCount) << "every pixel is 0 or 255";
    EXPECT_EQ(cv::boundingRect(result), c.expectedBounds);
}

INSTANTIATE_TEST_SUITE_P(
    Analysis, MaskCleaning,
    testing::Values(
        CleaningCase{"singlePixel", {{90, 70, 1, 1}}, 0, {}},
        CleaningCase{"horizontalPair", {{90, 70, 2, 1}}, 0, {}},
        CleaningCase{"verticalPair", {{90, 70, 1, 2}}, 0, {}},
        CleaningCase{"diagonalPair", {{90, 70, 1, 1}, {91, 71, 1, 1}}, 0, {}},
        // three rows wide; each end pixel had only two line pixels around it
        CleaningCase{"onePixelLine", {{40, 70, 100, 1}}, 3 * 98, {41, 69, 98, 3}},
        // a new row on every side, but the pixels next to the corners see only two
        CleaningCase{"squareEdgesMoveOutByOne", {{50, 50, 20, 20}}, 20 * 20 + 4 * 18, {49, 49, 22, 22}},
        // the gap fills wherever both columns see three rows of a square
        CleaningCase{"twoPixelGapCloses",
                     {{50, 50, 20, 20}, {72, 50, 20, 20}},
                     2 * (20 * 20) + 2 * 18 + 2 * (2 * 18) + 2 * 18,
                     {49, 49, 44, 22}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
