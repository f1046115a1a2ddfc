/*
 * Tests for the image wrappers: copying packed pixels in, nearest-neighbour shrinking, blur,
 * threshold and assignment from a cv::Mat, with each bad input checked to be logged to stderr and
 * to leave the pixels as they were. logOf catches the log of one action at a time. The drawing
 * tests render into a real GL window through gltest, start each check with beginFrame and read
 * pixels back. They check that the texture is uploaded again only after a write made through the
 * image's own methods, not after a write through getCvImage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "GlTestWindow.h"
#include "ofMain.h"
#include "ofxOpenCv.h"

namespace {

// Runs an action and returns what it logged.
template <typename Action>
std::string logOf(Action action) {
    // Capture starts just before the action and ends just after it, so the string holds only what
    // that action wrote to stderr.
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// Packed RGB, row by row, three bytes a pixel: 2 x 1 gives r,g,b,r,g,b, and a zero width or height
// gives an empty vector.
std::vector<unsigned char> rgbPixels(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b});
    return pixels;
}

struct SizeCase {
    const char* name;
    int w, h;
};

class SetFromPixelsMismatch : public testing::TestWithParam<SizeCase> {};

TEST_P(SetFromPixelsMismatch, LogsAndCopiesNothing) {
    ofxCvColorImage image;
    image.allocate(8, 6);
    const SizeCase& c = GetParam();
    // The buffer holds (w+1) x (h+1) pixels, at least the w x h the call is told about, so the
    // case tests only the size check; "empty" still gets one pixel.
    const std::vector<unsigned char> pixels = rgbPixels(c.w + 1, c.h + 1, 9, 9, 9);

    const std::string log = logOf([&] { image.setFromPixels(pixels.data(), c.w, c.h); });

    EXPECT_NE(log.find("in setFromPixels, size mismatch"), std::string::npos) << log;
    // reshape(1) shows the three channels as one so countNonZero accepts them; zero means the
    // image is still as black as allocate left it.
    EXPECT_EQ(cv::countNonZero(image.getCvImage().reshape(1)), 0);
}

INSTANTIATE_TEST_SUITE_P(Image, SetFromPixelsMismatch,
                         testing::Values(SizeCase{"wider", 9, 6}, SizeCase{"lower", 8, 5}, SizeCase{"larger", 16, 12},
                                         SizeCase{"empty", 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Image, NullPixelsAreRefused) {
    ofxCvColorImage image;
    image.allocate(8, 6);
    const std::string log = logOf([&] { image.setFromPixels(nullptr, 8, 6); });
    EXPECT_NE(log.find("in setFromPixels, no pixels given"), std::string::npos) << log;
}

TEST(Image, AllocatedImagesStartBlackAndSetFromPixelsCopiesRowsTopDown) {
    ofxCvColorImage image;
    image.allocate(3, 2);
    EXPECT_EQ(cv::countNonZero(image.getCvImage().reshape(1)), 0);

    // Bytes 1..18 are all distinct, so pixel (row 0, column 2) starts at byte 6 and must read
    // 7,8,9, and row 1 starts at byte 9 with 10,11,12: rows are copied top down, with no flip and
    // no channel swap.
    std::vector<unsigned char> pixels(3 * 2 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i + 1);
    const std::string log = logOf([&] { image.setFromPixels(pixels.data(), 3, 2); });

    EXPECT_TRUE(log.empty()) << log;
    const cv::Mat m = image.getCvImage();
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 2), cv::Vec3b(7, 8, 9));
    EXPECT_EQ(m.at<cv::Vec3b>(1, 0), cv::Vec3b(10, 11, 12));
}

TEST(Image, NearestNeighbourShrinkPicksTheTopLeftPixelOfEachBlock) {
    ofxCvColorImage full;
    ofxCvColorImage small;
    full.allocate(720, 576);
    small.allocate(180, 144);
    cv::Mat f = full.getCvImage();
    for (int y = 0; y < 576; ++y) {
        for (int x = 0; x < 720; ++x) {
            // Every pixel gets distinct values from its coordinates: low bytes of x and y, then
            // the 256-blocks packed as (x/256)*16 + y/256, e.g. (600, 300) gives (88, 44, 33), so
            // a pixel taken from the wrong place shows.
            f.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<unsigned char>(x % 256), static_cast<unsigned char>(y % 256),
                                              static_cast<unsigned char>((x / 256) * 16 + (y / 256)));
        }
    }

    small.scaleIntoMe(full, 0);

    const cv::Mat s = small.getCvImage();
    int wrong = 0;
    for (int y = 0; y < 144; ++y) {
        // 720 / 180 = 4 and 576 / 144 = 4, so small pixel (x, y) must equal full pixel (4x, 4y),
        // the top-left of its 4 x 4 block.
        for (int x = 0; x < 180; ++x) wrong += s.at<cv::Vec3b>(y, x) != f.at<cv::Vec3b>(4 * y, 4 * x) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Image, ShrinkingAnImageOfOtherChannelsLogsAndChangesNothing) {
    ofxCvGrayscaleImage full;
    ofxCvColorImage small;
    full.allocate(40, 40);
    small.allocate(10, 10);
    // The source is set to 200 so that any copy would show up in the target, which must stay
    // three-channel and black.
    full.getCvImage().setTo(200);

    const std::string log = logOf([&] { small.scaleIntoMe(full, 0); });

    EXPECT_NE(log.find("in scaleIntoMe"), std::string::npos);
    EXPECT_EQ(small.getCvImage().type(), CV_8UC3);
    EXPECT_EQ(cv::countNonZero(small.getCvImage().reshape(1)), 0);
}

// A single 255 pixel blurred: it spreads over a square of the blur's (odd) size.
struct BlurCase {
    int size;
    // The side of the square the single pixel spreads over: sizes 2 and 3 both give 3.
    int side;
};

class BlurSize : public testing::TestWithParam<BlurCase> {};

TEST_P(BlurSize, EvenSizesGrowByOneAndTheBlurIsABoxMean) {
    const BlurCase& c = GetParam();
    ofxCvGrayscaleImage image;
    image.allocate(21, 21);
    image.getCvImage().at<unsigned char>(10, 10) = 255;

    image.blur(c.size);

    const cv::Mat m = image.getCvImage();
    // For an 8-bit one-channel Mat, boundingRect encloses the nonzero pixels; for side 3 it must
    // be (9, 9, 3, 3).
    const cv::Rect spread = cv::boundingRect(m);
    EXPECT_EQ(spread, cv::Rect(10 - c.side / 2, 10 - c.side / 2, c.side, c.side));
    // A box mean over side x side: 255 / 9 rounds to 28, 255 / 25 to 10 and side 1 keeps 255.
    EXPECT_EQ(m.at<unsigned char>(10, 10), cvRound(255.0 / (c.side * c.side)));
    EXPECT_EQ(cv::countNonZero(m), c.side * c.side);
}

INSTANTIATE_TEST_SUITE_P(Image, BlurSize,
                         testing::Values(BlurCase{0, 1}, BlurCase{1, 1}, BlurCase{2, 3}, BlurCase{3, 3},
                                         BlurCase{4, 5}, BlurCase{5, 5}),
                         [](const auto& param) {
                             return "size" + std::to_string(param.param.size) + "Gives" +
                                    std::to_string(param.param.side);
                         });

TEST(Image, ThresholdIsBinaryAboveTheValueAndInvertsOnRequest) {
    ofxCvGrayscaleImage image;
    image.allocate(4, 1);
    const unsigned char values[] = {0, 80, 81, 255};
    image.setFromPixels(values, 4, 1);

    const auto row = [&image] {
        const cv::Mat m = image.getCvImage();
        return std::vector<unsigned char>(m.begin<unsigned char>(), m.end<unsigned char>());
    };

    // 80 and 0 become 0 while 81 and 255 become 255, so only values strictly above 80 pass.
    image.threshold(80, false);
    EXPECT_EQ(row(), (std::vector<unsigned char>{0, 0, 255, 255}));
    // Threshold works in place, so the original values are reloaded before the inverted run.
    image.setFromPixels(values, 4, 1);
    image.threshold(80, true);
    EXPECT_EQ(row(), (std::vector<unsigned char>{255, 255, 0, 0}));
}

struct MatCase {
    const char* name;
    int rows, cols, type;
};

class AssignMismatch : public testing::TestWithParam<MatCase> {};

TEST_P(AssignMismatch, LogsAndCopiesNothing) {
    ofxCvGrayscaleImage mask;
    mask.allocate(18, 14);
    const MatCase& c = GetParam();
    // Filled with 255 so that a partial copy would show; each case differs from the 18 x 14
    // one-channel mask in exactly one respect.
    const cv::Mat other(c.rows, c.cols, c.type, cv::Scalar::all(255));

    const std::string log = logOf([&] { mask = other; });

    EXPECT_NE(log.find("in =, images need to match in size, channels, and depth"), std::string::npos) << log;
    EXPECT_EQ(mask.getCvImage().size(), cv::Size(18, 14));
    EXPECT_EQ(cv::countNonZero(mask.getCvImage()), 0);
}

INSTANTIATE_TEST_SUITE_P(Image, AssignMismatch,
                         testing::Values(MatCase{"width", 14, 17, CV_8UC1}, MatCase{"height", 15, 18, CV_8UC1},
                                         MatCase{"channels", 14, 18, CV_8UC3}, MatCase{"depth", 14, 18, CV_16UC1}),
                         [](const auto& param) { return std::string(param.param.name); });

// Drawing reads back the real GL window.
class ImageDrawing : public testing::Test {
protected:
    void SetUp() override { gltest::beginFrame(); }
};

TEST_F(ImageDrawing, UploadsOnlyPixelsChangedThroughTheImage) {
    ofxCvColorImage image;
    image.allocate(8, 8);
    const std::vector<unsigned char> red = rgbPixels(8, 8, 255, 0, 0);
    image.setFromPixels(red.data(), 8, 8);
    image.draw(100, 100, 8, 8);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(104, 104), 255, 0, 0, 0));

    // written behind the image's back: the texture is not refreshed
    image.getCvImage().setTo(cv::Scalar(0, 0, 255));
    gltest::beginFrame();
    image.draw(100, 100, 8, 8);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(104, 104), 255, 0, 0, 0));

    const std::vector<unsigned char> green = rgbPixels(8, 8, 0, 255, 0);
    image.setFromPixels(green.data(), 8, 8);
    gltest::beginFrame();
    image.draw(100, 100, 8, 8);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(104, 104), 0, 255, 0, 0));
    // Columns 99 and 108 lie just outside 100..107, so the image covers exactly eight columns and
    // the background stays white.
    EXPECT_TRUE(gltest::isWhite(gltest::pixelAt(99, 104)));
    EXPECT_TRUE(gltest::isWhite(gltest::pixelAt(108, 104)));
}

TEST_F(ImageDrawing, EveryOperationThatWritesThePixelsMarksThemChanged) {
    ofxCvGrayscaleImage mask;
    mask.allocate(10, 10);
    mask.draw(0, 0, 10, 10);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(5, 5), 0, 0, 0, 0));

    const cv::Mat foreground(10, 10, CV_8UC1, cv::Scalar(255));
    mask = foreground;
    mask.draw(20, 0, 10, 10);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(25, 5), 255, 255, 255, 0));

    // setTo alone would not be uploaded; the following threshold writes through the image (40 is
    // not above 80, so every pixel becomes 0), and the black result proves its write is uploaded.
    mask.getCvImage().setTo(40);
    mask.threshold(80, false);
    mask.draw(40, 0, 10, 10);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(45, 5), 0, 0, 0, 0));
}

TEST_F(ImageDrawing, PixelsAreDrawnInTheCurrentColourAndScaledToTheRectangle) {
    ofxCvColorImage image;
    image.allocate(4, 4);
    const std::vector<unsigned char> grey = rgbPixels(4, 4, 200, 100, 50);
    image.setFromPixels(grey.data(), 4, 4);

    ofSetColor(255, 255, 255);
    image.draw(10, 10, 40, 20);
    // The current colour multiplies the pixels: with (255, 0, 255) the green channel goes to 0, so
    // 200,100,50 draws as 200,0,50.
    ofSetColor(255, 0, 255);
    image.draw(100, 10, 4, 4);

    EXPECT_TRUE(gltest::near(gltest::pixelAt(30, 20), 200, 100, 50, 1));
    // The 4 x 4 image stretched to 40 x 20 fills exactly 800 pixels, all inside the 90 x 40 area
    // counted.
    EXPECT_EQ(gltest::countNonWhite(0, 0, 90, 40), 40 * 20);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(102, 12), 200, 0, 50, 1));
}

}  // namespace
