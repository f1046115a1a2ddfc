/*
 * Draws through the toolkit's immediate-mode calls and reads pixels back to check colour clamping,
 * alpha blending, filled and outlined shapes, circle radius, line width and where the origin lies.
 * Each test calls beginFrame first and then checks pixels through the gltest helpers.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "ofMain.h"

using gltest::beginFrame;
using gltest::near;
using gltest::pixelAt;

namespace {

struct ColourCase {
    const char* name;
    int r, g, b, a;
    float expectR, expectG, expectB, expectA;
};

class ColourClamp : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourClamp, EveryComponentIsClampedToByteRange) {
    const ColourCase& c = GetParam();
    beginFrame();
    ofSetColor(c.r, c.g, c.b, c.a);
    const ofColor stored = ofGetStyle().color;
    EXPECT_EQ(stored.r, c.expectR);
    EXPECT_EQ(stored.g, c.expectG);
    EXPECT_EQ(stored.b, c.expectB);
    EXPECT_EQ(stored.a, c.expectA);
}

// The last argument turns each case's name into the test name, e.g. the suffix "tooHigh".
INSTANTIATE_TEST_SUITE_P(Toolkit, ColourClamp,
                         testing::Values(ColourCase{"inRange", 10, 20, 30, 40, 10, 20, 30, 40},
                                         ColourCase{"tooHigh", 300, 256, 1000, 999, 255, 255, 255, 255},
                                         ColourCase{"negative", -1, -50, 0, -127, 0, 0, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Colour, OneAndThreeIntegerFormsAreOpaque) {
    beginFrame();
    ofSetColor(1, 2, 3, 4);
    // One integer is read as 0xRRGGBB: 0xFF gives red 255, 0x00 green 0, 0x99 blue 153, and alpha
    // returns to 255 although the call before set 4.
    ofSetColor(0xFF0099);
    ofColor c = ofGetStyle().color;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 153);
    EXPECT_EQ(c.a, 255);

    ofSetColor(1, 2, 3, 4);
    // The three-integer form also resets alpha to opaque.
    ofSetColor(7, 8, 9);
    c = ofGetStyle().color;
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(c.b, 9);
}

TEST(Colour, NegativeAlphaDrawsNothingWhenBlending) {
    beginFrame();
    ofEnableAlphaBlending();
    // An alpha of -102 clamps to 0, so with blending on the square adds no non-white pixel to its
    // area.
    ofSetColor(255, 0, 0, -102);
    ofRect(100, 100, 50, 50);
    ofDisableAlphaBlending();
    EXPECT_EQ(gltest::countNonWhite(90, 90, 160, 160), 0);
}

TEST(Colour, StyleCopyDoesNotFollowLaterChanges) {
    beginFrame();
    ofSetColor(10, 20, 30, 40);
    // The style is copied here; later colour calls change only the current style, not this copy.
    const ofStyle saved = ofGetStyle();
    ofSetColor(200, 201, 202, 203);
    EXPECT_EQ(saved.color.r, 10);
    EXPECT_EQ(saved.color.a, 40);
    EXPECT_EQ(ofGetStyle().color.r, 200);
}

TEST(Blending, HalfAlphaMixesOnlyWhileEnabled) {
    beginFrame();
    ofEnableAlphaBlending();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    ofSetColor(255, 0, 0, 127);
    ofRect(10, 10, 20, 20);
    ofDisableAlphaBlending();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ofRect(50, 10, 20, 20);

    // Red at 127 of 255 over white gives green and blue of 255 × (1 - 127/255) = 128, within a
    // tolerance of 2.
    EXPECT_TRUE(near(pixelAt(20, 20), 255, 128, 128, 2));
    // With blending off the same colour draws pure red.
    EXPECT_TRUE(near(pixelAt(60, 20), 255, 0, 0, 0));
}

TEST(Shapes, FilledConcaveShapeCoversExactlyItsInside) {
    beginFrame();
    ofSetColor(0, 0, 255);
    ofFill();
    // A "U": two arms joined at the bottom, with a notch between them.
    ofBeginShape();
    // The U fills the square from 100 to 200; the notch spans x 130 to 170 and y 100 to 170.
    const float u[][2] = {{100, 100}, {130, 100}, {130, 170}, {170, 170}, {170, 100},
                          {200, 100}, {200, 200}, {100, 200}};
    for (const auto& p : u) ofVertex(p[0], p[1]);
    ofEndShape(true);

    EXPECT_TRUE(near(pixelAt(115, 130), 0, 0, 255, 0)) << "left arm";
    EXPECT_TRUE(near(pixelAt(185, 130), 0, 0, 255, 0)) << "right arm";
    EXPECT_TRUE(near(pixelAt(150, 185), 0, 0, 255, 0)) << "base";
    EXPECT_TRUE(gltest::isWhite(pixelAt(150, 130))) << "the notch stays empty";
    // The notch's inside, kept 5 pixels from its sides and 2 from its top and bottom.
    EXPECT_EQ(gltest::countNonWhite(135, 102, 165, 168), 0);
    // The 100 × 100 square minus the 40 × 70 notch gives 10000 - 2800 = 7200 coloured pixels.
    EXPECT_EQ(gltest::countNonWhite(0, 0, 720, 616), 100 * 100 - 40 * 70);
}

TEST(Shapes, OutlineShapeLeavesItsInsideEmpty) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofNoFill();
    ofBeginShape();
    ofVertex(300, 300);
    ofVertex(400, 300);
    ofVertex(400, 400);
    ofVertex(300, 400);
    ofEndShape(true);
    // The inside, kept 5 pixels clear of each edge of the 300 to 400 square.
    EXPECT_EQ(gltest::countNonWhite(305, 305, 395, 395), 0);
    EXPECT_GT(gltest::countNonWhite(298, 340, 303, 360), 0) << "closing edge drawn";
    EXPECT_GT(gltest::countNonWhite(340, 298, 360, 303), 0) << "top edge drawn";
}

TEST(Shapes, OpenOutlineDoesNotCloseItself) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofNoFill();
    ofBeginShape();
    ofVertex(300, 300);
    ofVertex(400, 300);
    ofVertex(400, 400);
    ofVertex(300, 400);
    ofEndShape(false);
    // The left side at x = 300 would be the closing edge; y 320 to 380 keeps clear of the corners
    // where the top and bottom edges end.
    EXPECT_EQ(gltest::countNonWhite(297, 320, 303, 380), 0) << "no edge back to the start";
}

TEST(Shapes, RectFillVersusOutline) {
    beginFrame();
    ofSetColor(0, 128, 0);
    ofFill();
    ofRect(10, 300, 40, 40);
    ofNoFill();
    ofRect(100, 300, 40, 40);
    EXPECT_TRUE(near(pixelAt(30, 320), 0, 128, 0, 0));
    // An outline leaves its centre white, while the strip around x = 100 finds its left edge.
    EXPECT_TRUE(gltest::isWhite(pixelAt(120, 320)));
    EXPECT_GT(gltest::countNonWhite(98, 318, 103, 322), 0);
    // ofNoFill stays in the style after drawing.
    EXPECT_EQ(ofGetStyle().bFill, false);
}

TEST(Shapes, CircleRadiusInPixels) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofFill();
    ofCircle(360, 300, 20);
    // With radius 20, points 18 out lie inside and 22 out lie outside; (15, 15) from the centre is
    // about 21.2 away, outside the disc.
    EXPECT_FALSE(gltest::isWhite(pixelAt(360 + 18, 300)));
    EXPECT_FALSE(gltest::isWhite(pixelAt(360, 300 - 18)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(360 + 22, 300)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(360 + 15, 300 + 15))) << "outside the disc, inside its square";
}

TEST(Shapes, LineWidthIsInPixels) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofNoFill();
    ofSetLineWidth(3);
    ofBeginShape();
    // The half-pixel y centres a 3-pixel line on row 500, so the one-column strip at x = 150
    // counts exactly 3 pixels.
    ofVertex(100, 500.5f);
    ofVertex(300, 500.5f);
    ofEndShape(false);
    EXPECT_EQ(gltest::countNonWhite(150, 490, 151, 510), 3);
    EXPECT_EQ(ofGetStyle().lineWidth, 3.0f);
}

TEST(Screen, ProjectionPutsOriginTopLeft) {
    beginFrame();
    ofSetColor(255, 0, 0);
    ofRect(0, 0, 10, 10);
    EXPECT_TRUE(near(pixelAt(2, 2), 255, 0, 0, 0));
    // y = 612 lies near the bottom edge, where the square would appear if the origin were at the
    // bottom left.
    EXPECT_TRUE(gltest::isWhite(pixelAt(2, 612)));
}

}  // namespace
