#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ofxOpenCv.h"

namespace {

constexpr int width = 180;
constexpr int height = 144;
constexpr int maxArea = width * height / 10;  // 2592

// A 180 x 144 mask to draw foreground regions into, and the finder as the program calls it.
class ContourFinder : public testing::Test {
protected:
    void SetUp() override { mask.allocate(width, height); }

    // Pixels x0..x0+w-1, y0..y0+h-1 set to 255.
    void fillPixels(int x0, int y0, int w, int h, unsigned char value = 255) {
        cv::Mat m = mask.getCvImage();
        m(cv::Rect(x0, y0, w, h)).setTo(value);
    }

    void findAsTheProgramDoes() { finder.findContours(mask, 200, maxArea, 10, false, true); }

    ofxCvGrayscaleImage mask;
    ofxCvContourFinder finder;
};

// A filled rectangle of w x h pixels has a contour through the outer pixel centres: its
// area is (w - 1) * (h - 1); every corner pixel cut off takes half a pixel from it.
struct AreaCase {
    const char* name;
    int w, h;
    int cornersCut;  // 0, 1 (top left) or 2 (and bottom right)
    float area;
    bool kept;
};

class ContourAreaBounds : public ContourFinder, public testing::WithParamInterface<AreaCase> {};

TEST_P(ContourAreaBounds, OnlyAreasStrictlyBetweenTheBoundsBecomeBlobs) {
    const AreaCase& c = GetParam();
    const int x0 = 10, y0 = 10;
    fillPixels(x0, y0, c.w, c.h);
    if (c.cornersCut >= 1) fillPixels(x0, y0, 1, 1, 0);
    if (c.cornersCut == 2) fillPixels(x0 + c.w - 1, y0 + c.h - 1, 1, 1, 0);

    findAsTheProgramDoes();

    ASSERT_EQ(finder.blobs.size(), c.kept ? 1u : 0u);
    if (c.kept) {
        EXPECT_FLOAT_EQ(finder.blobs[0].area, c.area);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ContourAreaBounds,
    testing::Values(AreaCase{"exactlyTheMinimum", 11, 21, 0, 200.0f, false},
                    AreaCase{"halfAPixelAboveTheMinimum", 4, 68, 1, 200.5f, true},
                    AreaCase{"exactlyTheMaximum", 49, 55, 0, 2592.0f, false},
                    AreaCase{"onePixelBelowTheMaximum", 49, 55, 2, 2591.0f, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ContourFinder, ElevenRegionsGiveTheTenLargestLargestFirst) {
    // squares of 16 to 26 pixels a side: contour areas 225 to 625, all in range
    for (int i = 0; i < 11; ++i) {
        const int side = 16 + i;
        fillPixels(5 + (i % 6) * 29, 5 + (i / 6) * 40, side, side);
    }

    findAsTheProgramDoes();

    ASSERT_EQ(finder.blobs.size(), 10u);
    for (std::size_t i = 0; i < finder.blobs.size(); ++i) {
        const float side = 26.0f - static_cast<float>(i);
        EXPECT_FLOAT_EQ(finder.blobs[i].area, (side - 1) * (side - 1)) << "blob " << i;
    }
}

TEST_F(ContourFinder, ARegionWithAHoleGivesOneBlobOfItsOuterBoundary) {
    fillPixels(50, 50, 40, 40);
    fillPixels(60, 60, 20, 20, 0);

    findAsTheProgramDoes();

    ASSERT_EQ(finder.blobs.size(), 1u);
    EXPECT_FLOAT_EQ(finder.blobs[0].area, 39.0f * 39.0f);
    EXPECT_FALSE(finder.blobs[0].isHole);
}

TEST_F(ContourFinder, WhenHolesAreAskedForOnlyTheHoleIsMarkedAsOne) {
    fillPixels(50, 50, 40, 40);
    fillPixels(60, 60, 20, 20, 0);

    finder.findContours(mask, 200, maxArea, 10, true, true);

    ASSERT_EQ(finder.blobs.size(), 2u);
    EXPECT_FLOAT_EQ(finder.blobs[0].area, 39.0f * 39.0f);
    EXPECT_FALSE(finder.blobs[0].isHole);
    // the hole's contour runs through the ring pixels around it, cutting the four corners
    EXPECT_FLOAT_EQ(finder.blobs[1].area, 21.0f * 21.0f - 4 * 0.5f);
    EXPECT_TRUE(finder.blobs[1].isHole);
}

TEST_F(ContourFinder, AnLShapeGivesItsExactGeometry) {
    // arm A: x 20..49, y 20..29; arm B: x 20..29, y 30..59
    fillPixels(20, 20, 30, 10);
    fillPixels(20, 30, 10, 30);

    findAsTheProgramDoes();

    ASSERT_EQ(finder.blobs.size(), 1u);
    const ofxCvBlob& blob = finder.blobs[0];
    // the contour polygon: two rectangles between pixel centres and the half pixel at the inner corner
    struct Piece {
        double area, cx, cy;
    };
    const Piece pieces[] = {{29.0 * 9.0, 34.5, 24.5}, {9.0 * 30.0, 24.5, 44.0}, {0.5, 88.0 / 3, 88.0 / 3}};
    double area = 0, mx = 0, my = 0;
    for (const Piece& p : pieces) {
        area += p.area;
        mx += p.area * p.cx;
        my += p.area * p.cy;
    }
    EXPECT_FLOAT_EQ(blob.area, static_cast<float>(area));
    EXPECT_NEAR(blob.centroid.x, mx / area, 1e-4);
    EXPECT_NEAR(blob.centroid.y, my / area, 1e-4);
    EXPECT_EQ(blob.centroid.z, 0.0f);
    EXPECT_NEAR(blob.perimeter, 39 + 9 + 29 + std::sqrt(2.0) + 19 + 9 + 29, 1e-4);
    EXPECT_EQ(blob.boundingBox.x, 20.0f);
    EXPECT_EQ(blob.boundingBox.y, 20.0f);
    EXPECT_EQ(blob.boundingBox.width, 30.0f);
    EXPECT_EQ(blob.boundingBox.height, 40.0f);
    EXPECT_FALSE(blob.isHole);
    // straight runs keep only their ends; the order is OpenCV's: from the top left, down first
    const std::vector<ofPoint> expected = {{20, 20}, {20, 59}, {29, 59}, {29, 30}, {30, 29}, {49, 29}, {49, 20}};
    EXPECT_EQ(blob.points, expected);
    EXPECT_EQ(blob.pointCount, 7);
}

TEST_F(ContourFinder, WithoutApproximationEveryBoundaryPixelIsAPoint) {
    fillPixels(20, 20, 21, 12);

    finder.findContours(mask, 200, maxArea, 10, false, false);

    ASSERT_EQ(finder.blobs.size(), 1u);
    EXPECT_EQ(finder.blobs[0].pointCount, 2 * (20 + 11));
    EXPECT_EQ(finder.blobs[0].points.size(), 62u);
}

TEST_F(ContourFinder, ARegionAtTheBottomRightCornerHasSmallFrameCoordinates) {
    fillPixels(160, 124, 20, 20);

    findAsTheProgramDoes();

    ASSERT_EQ(finder.blobs.size(), 1u);
    const ofxCvBlob& blob = finder.blobs[0];
    float maxX = 0, maxY = 0;
    for (const ofPoint& p : blob.points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(maxX, 179.0f);
    EXPECT_EQ(maxY, 143.0f);
    EXPECT_FLOAT_EQ(blob.centroid.x, 169.5f);
    EXPECT_FLOAT_EQ(blob.centroid.y, 133.5f);
    EXPECT_EQ(blob.boundingBox.x + blob.boundingBox.width, 180.0f);
    EXPECT_EQ(blob.boundingBox.y + blob.boundingBox.height, 144.0f);
}

TEST_F(ContourFinder, TheMaskKeepsItsContentAndAnEmptyMaskEmptiesTheList) {
    fillPixels(30, 30, 30, 30);
    const cv::Mat before = mask.getCvImage().clone();

    findAsTheProgramDoes();
    ASSERT_EQ(finder.blobs.size(), 1u);
    EXPECT_EQ(cv::countNonZero(mask.getCvImage() != before), 0);

    mask.getCvImage().setTo(0);
    findAsTheProgramDoes();
    EXPECT_TRUE(finder.blobs.empty());
}

}  // namespace
