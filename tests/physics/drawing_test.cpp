/*
 * Checks GL drawing pixel by pixel, with untouched pixels expected to read as white. The Box2D
 * debug drawer's primitives are covered first, then the world drawing itself through the wrapper's
 * drawer. After that come the rules the circle and the face share: nothing without a body,
 * blending only below full alpha, colour and matrix restored, and the body's angle ignored. The
 * circle's radius and fill mode and the face's eyes, pupils and rim close the file. Fixtures call
 * beginFrame before drawing, and the helpers read back GL state and pixels from the back buffer.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "GlTestWindow.h"
#include "PhysicsTestSupport.h"
#include "happyFace.h"
#include "ofMain.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dDebugDraw.h"

using gltest::beginFrame;
using gltest::near;
using gltest::pixelAt;
using physicstest::metres;

namespace {

// Lets tests check which colour a drawing call leaves as the current GL colour.
std::array<float, 4> glColour() {
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

bool blending() { return glIsEnabled(GL_BLEND) == GL_TRUE; }

// Equal depths before and after a draw show every matrix push was matched by a pop.
int modelviewDepth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// The pixels of [x0, x1) x [y0, y1), one RGBA word each.
std::vector<std::uint32_t> block(int x0, int y0, int x1, int y1) {
    // glFinish makes sure all drawing is done before the read.
    glFinish();
    glReadBuffer(GL_BACK);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(x1 - x0) * (y1 - y0));
    // GL counts rows from the bottom, so window rows [y0, y1) start at GL row windowHeight - y1.
    // The rows come back bottom-up, which does not matter because blocks are only compared with
    // each other.
    glReadPixels(x0, gltest::windowHeight - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Any pixel in the half-open box within 8 per channel counts, which tolerates a line landing a
// pixel off or being slightly shaded.
bool anyNear(int x0, int y0, int x1, int y1, int r, int g, int b) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (near(pixelAt(x, y), r, g, b, 8)) return true;
        }
    }
    return false;
}

// Debug drawer. Points sit on pixel centres (n + 0.5 pixels), so one-pixel lines land on row
// or column n.

b2Vec2 at(float px, float py) { return metres(px + 0.5f, py + 0.5f); }

// Both colours carry alpha 0.25, yet the tests expect the drawer to leave an opaque current
// colour, so this alpha is not what gets drawn.
const b2Color red(1.0f, 0.0f, 0.0f, 0.25f);
const b2Color blue(0.0f, 0.0f, 1.0f, 0.25f);

// Solid forms fill with half the colour at alpha 0.5: over white a channel c becomes
// 0.5 * (0.5 c) + 0.5.
int solidFill(float channel) { return static_cast<int>(std::lround(255.0f * (0.25f * channel + 0.5f))); }

class DebugDraw : public testing::Test {
protected:
    void SetUp() override { beginFrame(); }
    // Corners on the centres of pixels 100 and 200, so the edges land on rows and columns 100 and
    // 200.
    std::array<b2Vec2, 4> square() const { return {at(100, 100), at(200, 100), at(200, 200), at(100, 200)}; }
    ofxBox2dDebugDraw drawer;
};

TEST_F(DebugDraw, ASegmentIsALineBetweenItsScaledEnds) {
    drawer.DrawSegment(at(50, 100), at(150, 100), red);
    EXPECT_TRUE(near(pixelAt(100, 100), 255, 0, 0));
    // Column 52 sits just inside the segment's start at 50; columns 45 and 155 lie beyond its
    // ends.
    EXPECT_TRUE(near(pixelAt(52, 100), 255, 0, 0));
    EXPECT_TRUE(gltest::isWhite(pixelAt(45, 100)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(155, 100)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(100, 103)));
    // The drawer leaves its colour as the current GL colour, at full alpha.
    EXPECT_EQ(glColour(), (std::array<float, 4>{1, 0, 0, 1}));
}

TEST_F(DebugDraw, APolygonIsAnOutline) {
    const auto v = square();
    drawer.DrawPolygon(v.data(), 4, red);
    EXPECT_TRUE(near(pixelAt(150, 100), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(200, 150), 255, 0, 0));
    EXPECT_TRUE(gltest::isWhite(pixelAt(150, 150)));
}

// Blending is enabled first to show the solid drawer switches it off afterwards regardless.
TEST_F(DebugDraw, ASolidPolygonIsAHalfFillUnderAnOpaqueOutlineAndLeavesBlendingOff) {
    ofEnableAlphaBlending();
    const auto v = square();
    drawer.DrawSolidPolygon(v.data(), 4, red);
    // solidFill(1) is lround(255 * 0.75) = 191 and solidFill(0) is lround(127.5) = 128, so the red
    // fill reads (191, 128, 128).
    EXPECT_TRUE(near(pixelAt(150, 150), solidFill(1), solidFill(0), solidFill(0)));
    EXPECT_TRUE(near(pixelAt(150, 100), 255, 0, 0));
    EXPECT_FALSE(blending());
    EXPECT_EQ(glColour(), (std::array<float, 4>{1, 0, 0, 1}));
}

// The starting colour differs from red, so an unchanged colour would show the drawer skipped
// setting it.
TEST_F(DebugDraw, APolygonWithoutVerticesStillSetsTheColourAndTheSolidOneStillSwitchesBlending) {
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    drawer.DrawPolygon(nullptr, 0, red);
    EXPECT_EQ(glColour(), (std::array<float, 4>{1, 0, 0, 1}));
    ofEnableAlphaBlending();
    drawer.DrawSolidPolygon(nullptr, 0, blue);
    EXPECT_FALSE(blending());
    EXPECT_EQ(glColour(), (std::array<float, 4>{0, 0, 1, 1}));
    // With no vertices nothing may be drawn anywhere.
    EXPECT_EQ(gltest::countNonWhite(0, 0, gltest::windowWidth, gltest::windowHeight), 0);
}

// Sixteen points: midway between two of them the outline runs at r cos(pi / 16) from the
// centre, three pixels inside a round circle of radius 150.
TEST_F(DebugDraw, ACircleIsSixteenPointsAroundTheScaledCentre) {
    // 5 metres at 30 pixels per metre is a radius of 150 pixels.
    drawer.DrawCircle(at(360, 300), 5.0f, red);
    // The vertex at angle 0 lies at 360 + 150 = 510.
    EXPECT_TRUE(anyNear(508, 299, 512, 302, 255, 0, 0));  // the point at angle 0
    EXPECT_TRUE(gltest::isWhite(pixelAt(360, 300)));
    const float mid = b2_pi / 16.0f;
    const float inner = 150.0f * std::cos(mid);
    // With cos(pi/16) = 0.981 and sin(pi/16) = 0.195, inner is 147.1, which puts the chord's
    // midpoint at about (504, 329).
    const int x = static_cast<int>(360.5f + inner * std::cos(mid));
    const int y = static_cast<int>(300.5f + inner * std::sin(mid));
    EXPECT_TRUE(anyNear(x - 1, y - 1, x + 2, y + 2, 255, 0, 0));
    // The true circle at that angle passes about (507, 329), three pixels outside the chord, so
    // that pixel must stay white.
    const int roundX = static_cast<int>(360.5f + 150.0f * std::cos(mid));
    const int roundY = static_cast<int>(300.5f + 150.0f * std::sin(mid));
    EXPECT_TRUE(gltest::isWhite(pixelAt(roundX, roundY)));
}

TEST_F(DebugDraw, ASolidCircleHasAHalfFillAnOutlineAndAnAxisLineAndLeavesBlendingOff) {
    ofEnableAlphaBlending();
    drawer.DrawSolidCircle(at(360, 300), 5.0f, b2Vec2(0.0f, 1.0f), blue);
    EXPECT_FALSE(blending());
    EXPECT_TRUE(near(pixelAt(300, 250), solidFill(0), solidFill(0), solidFill(1)));
    // In window coordinates y grows downwards, so the axis (0, 1) runs from the centre towards
    // (360, 400).
    EXPECT_TRUE(near(pixelAt(360, 400), 0, 0, 255));  // the axis, pointing down
    EXPECT_TRUE(anyNear(508, 299, 512, 302, 0, 0, 255));
    EXPECT_EQ(glColour(), (std::array<float, 4>{0, 0, 1, 1}));

    // A radius of 2 metres is 60 pixels, so the vertex at angle 0 lands near 420, showing the
    // scale holds for the next call too.
    drawer.DrawCircle(at(360, 300), 2.0f, red);
    EXPECT_TRUE(anyNear(418, 299, 422, 302, 255, 0, 0));
}

// The pixels where the red x axis and the green y axis should end.
struct TransformCase {
    const char* name;
    float angle;
    int redX, redY, greenX, greenY;
};

class DebugDrawTransform : public DebugDraw, public testing::WithParamInterface<TransformCase> {};

TEST_P(DebugDrawTransform, DrawsTheFramesAxesRedAndGreenAndLeavesGreen) {
    const TransformCase& c = GetParam();
    drawer.DrawTransform(b2Transform(at(300, 200), b2Rot(c.angle)));
    EXPECT_TRUE(anyNear(c.redX - 1, c.redY - 1, c.redX + 2, c.redY + 2, 255, 0, 0));
    EXPECT_TRUE(anyNear(c.greenX - 1, c.greenY - 1, c.greenX + 2, c.greenY + 2, 0, 255, 0));
    // Twenty pixels below the origin lies beyond the green axis in both cases, so it must stay
    // white.
    EXPECT_TRUE(gltest::isWhite(pixelAt(300, 220)));
    EXPECT_EQ(glColour(), (std::array<float, 4>{0, 1, 0, 1}));
}

// The axes end about 8 pixels from the origin; a quarter turn takes red from (308, 200) to (300,
// 208) and green from (300, 208) to (292, 200).
INSTANTIATE_TEST_SUITE_P(DebugDraw, DebugDrawTransform,
                         testing::Values(TransformCase{"upright", 0.0f, 308, 200, 300, 208},
                                         TransformCase{"quarterTurn", b2_pi / 2.0f, 300, 208, 292, 200}),
                         physicstest::CaseName());

TEST_F(DebugDraw, APointIsASquareOfItsSizeInPixels) {
    drawer.DrawPoint(at(400, 400), 5.0f, red);
    EXPECT_TRUE(near(pixelAt(400, 400), 255, 0, 0));
    // A 5 pixel point spans two pixels either side of 400, so 402 is covered and 404 is not.
    EXPECT_TRUE(near(pixelAt(402, 398), 255, 0, 0));
    EXPECT_TRUE(gltest::isWhite(pixelAt(404, 400)));
}

// The world hands its debug data to the wrapper's drawer when asked, by the flags of the
// last update.
TEST(DebugDrawInstalled, TheWorldDrawsTheWallsAndTheBallThroughTheWrappersDrawer) {
    beginFrame();
    ofxBox2d box2d;
    box2d.setup();
    // Walls from (20, 20) to (700, 596); each count box straddles one wall's line.
    box2d.setBounds(20, 20, 680, 576, false);
    ofxBox2dCircle ball;
    ball.createShape(box2d.world, 100, 100, 20, false);
    box2d.update();
    box2d.world->DebugDraw();
    EXPECT_GT(gltest::countNonWhite(300, 18, 400, 23), 50);   // top wall
    EXPECT_GT(gltest::countNonWhite(18, 300, 23, 400), 50);   // left wall
    EXPECT_GT(gltest::countNonWhite(95, 95, 105, 105), 50);  // the ball's fill

    beginFrame();
    // The debug flags are taken at update, so the flag must be cleared before the update that
    // precedes the next DebugDraw.
    box2d.drawShapes = false;
    box2d.update();
    box2d.world->DebugDraw();
    EXPECT_EQ(gltest::countNonWhite(0, 0, gltest::windowWidth, gltest::windowHeight), 0);
}

// Rules the circle and the face share.

template <class Shape>
class ShapeDrawing : public testing::Test {
protected:
    // With zero gravity the body stays exactly where it was created.
    ShapeDrawing() : world(b2Vec2(0.0f, 0.0f)) {}
    void SetUp() override {
        beginFrame();
        shape.createShape(&world, 100, 100, 20, false);
    }
    b2World world;
    Shape shape;
};

using DrawnShapes = testing::Types<ofxBox2dCircle, happyFace>;
TYPED_TEST_SUITE(ShapeDrawing, DrawnShapes);

TYPED_TEST(ShapeDrawing, WithoutABodyDrawsNothingAndChangesNoState) {
    // Removes the body so draw has nothing to draw.
    this->shape.destroyShape();
    // Run with blending both off and on, since a draw that touched blending would show in one
    // state or the other.
    for (bool blendBefore : {false, true}) {
        beginFrame();
        if (blendBefore) ofEnableAlphaBlending();
        ofSetColor(10, 20, 30, 255);
        ofNoFill();
        ofSetLineWidth(4);
        const std::array<float, 4> colour = glColour();
        const int depth = modelviewDepth();
        this->shape.draw();
        EXPECT_EQ(gltest::countNonWhite(0, 0, gltest::windowWidth, gltest::windowHeight), 0);
        EXPECT_EQ(blending(), blendBefore);
        EXPECT_EQ(glColour(), colour);
        EXPECT_EQ(ofGetStyle().color.b, 30.0f);
        EXPECT_FALSE(ofGetStyle().bFill);
        EXPECT_EQ(ofGetStyle().lineWidth, 4.0f);
        EXPECT_EQ(modelviewDepth(), depth);
    }
}

struct BlendCase {
    int alpha;
    bool before;
    bool after;
};

TYPED_TEST(ShapeDrawing, BlendsOnlyBelowFullAlphaAndSwitchesBlendingOffAfterwards) {
    // Only alpha 255 with blending already on leaves it on; below full alpha blending ends off
    // even if it was on before.
    for (const BlendCase& c : {BlendCase{254, false, false}, BlendCase{254, true, false}, BlendCase{127, true, false},
                               BlendCase{255, false, false}, BlendCase{255, true, true}}) {
        beginFrame();
        if (c.before) ofEnableAlphaBlending();
        this->shape.setColour(200, 0, 0, c.alpha);
        this->shape.draw();
        EXPECT_EQ(blending(), c.after) << "alpha " << c.alpha << " blending before " << c.before;
    }
}

TYPED_TEST(ShapeDrawing, TheDiscIsBlendedWithTheShapesAlpha) {
    this->shape.setColour(200, 0, 0, 127);
    this->shape.draw();
    // 127/255 of the colour over white.
    EXPECT_TRUE(near(pixelAt(100, 110), 228, 128, 128, 3));
    beginFrame();
    this->shape.setColour(200, 0, 0, 255);
    this->shape.draw();
    EXPECT_TRUE(near(pixelAt(100, 110), 200, 0, 0));
}

TYPED_TEST(ShapeDrawing, TheDrawingColourAfterwardsIsTheColourBefore) {
    ofSetColor(10, 20, 30, 40);
    const std::array<float, 4> before = glColour();
    this->shape.setColour(200, 100, 50, 127);
    this->shape.draw();
    const ofColor after = ofGetStyle().color;
    EXPECT_EQ(after.r, 10.0f);
    EXPECT_EQ(after.g, 20.0f);
    EXPECT_EQ(after.b, 30.0f);
    EXPECT_EQ(after.a, 40.0f);
    // Both the toolkit's style colour and the GL colour must return to their values before the
    // draw.
    EXPECT_EQ(glColour(), before);
}

TYPED_TEST(ShapeDrawing, IsDrawnAtTheBodysPositionWithTheMatrixRestored) {
    const int depth = modelviewDepth();
    this->shape.setColour(200, 0, 0, 255);
    this->shape.draw();
    EXPECT_EQ(modelviewDepth(), depth);
    // The centres of pixels 118 and 81 lie 18.5 pixels from the centre, inside radius 20; those of
    // 122 and 77 lie beyond it.
    EXPECT_FALSE(gltest::isWhite(pixelAt(100, 118)));
    EXPECT_FALSE(gltest::isWhite(pixelAt(81, 100)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(100, 122)));
    EXPECT_TRUE(gltest::isWhite(pixelAt(77, 100)));

    beginFrame();
    this->shape.body->SetTransform(metres(300, 200), 0.0f);
    this->shape.draw();
    EXPECT_TRUE(gltest::isWhite(pixelAt(100, 110)));
    // After the move the old place is blank and the disc is drawn around (300, 200).
    EXPECT_TRUE(near(pixelAt(300, 210), 200, 0, 0));
}

TYPED_TEST(ShapeDrawing, ATurnedBodyIsDrawnExactlyAsAnUnturnedOne) {
    this->shape.setColour(200, 100, 50, 127);
    this->shape.draw();
    // A 61 x 61 block covering the whole shape, compared word for word with drawings at other
    // angles.
    const auto upright = block(70, 70, 131, 131);
    for (float angle : {0.5f, 1.3f, 3.0f, -2.2f}) {
        beginFrame();
        this->shape.body->SetTransform(this->shape.body->GetPosition(), angle);
        this->shape.draw();
        EXPECT_TRUE(block(70, 70, 131, 131) == upright) << "angle " << angle;
    }
}

// Circle

class CircleDrawing : public ShapeDrawing<ofxBox2dCircle> {};

TEST_F(CircleDrawing, TheRadiusIsTheBodysCircleTimesThirtyAndTheFillModeIsTheCurrentOne) {
    // The drawn radius comes from the body's circle fixture, 20/30 metres times 30, not from this
    // field.
    shape.radius = 5.0f;  // not what is drawn
    shape.setColour(200, 10, 10, 255);
    shape.draw();
    EXPECT_TRUE(near(pixelAt(100, 100), 200, 10, 10));
    EXPECT_TRUE(near(pixelAt(119, 100), 200, 10, 10));
    EXPECT_TRUE(gltest::isWhite(pixelAt(121, 100)));

    beginFrame();
    ofNoFill();
    ofSetLineWidth(1);
    shape.draw();
    // With fill off only the outline is drawn, so the centre stays white and the rim appears near
    // column 120.
    EXPECT_TRUE(gltest::isWhite(pixelAt(100, 100)));
    EXPECT_TRUE(anyNear(118, 99, 121, 102, 200, 10, 10));
    EXPECT_FALSE(ofGetStyle().bFill);
}

// Face, at the application's radius of 20: eyes centred at (-8, -6) and (8, -6) from the
// centre with radius 20/3, pupils of radius 4, a rim 3 pixels wide.

class FaceDrawing : public ShapeDrawing<happyFace> {
protected:
    void SetUp() override {
        ShapeDrawing<happyFace>::SetUp();
        // A half-alpha red makes the disc distinguishable from the opaque rim and the black
        // features.
        shape.setColour(200, 0, 0, 127);
    }
};

TEST_F(FaceDrawing, PupilsAreBlackAtTheEyeCentres) {
    shape.draw();
    for (int eyeX : {92, 108}) {
        // Each probe's pixel centre lies 2.5 pixels from the eye's centre, inside the pupil's
        // radius of 4.
        EXPECT_TRUE(near(pixelAt(eyeX, 94), 0, 0, 0)) << eyeX;
        EXPECT_TRUE(near(pixelAt(eyeX - 3, 94), 0, 0, 0)) << eyeX;
        EXPECT_TRUE(near(pixelAt(eyeX + 2, 94), 0, 0, 0)) << eyeX;
        EXPECT_TRUE(near(pixelAt(eyeX, 91), 0, 0, 0)) << eyeX;
    }
}

TEST_F(FaceDrawing, EyeWhitesRingThePupilsInsideBlackRims) {
    shape.draw();
    for (int eyeX : {92, 108}) {
        // Pixel centres 4.5 to 5.5 pixels from the eye's centre, between pupil and rim.
        EXPECT_TRUE(gltest::isWhite(pixelAt(eyeX + 4, 94))) << eyeX;
        EXPECT_TRUE(gltest::isWhite(pixelAt(eyeX - 5, 94))) << eyeX;
        EXPECT_TRUE(gltest::isWhite(pixelAt(eyeX + 5, 94))) << eyeX;
        EXPECT_TRUE(gltest::isWhite(pixelAt(eyeX - 6, 94))) << eyeX;
        EXPECT_TRUE(gltest::isWhite(pixelAt(eyeX, 88))) << eyeX;
        // The rims, about 6.7 pixels out.
        EXPECT_TRUE(anyNear(eyeX - 8, 94, eyeX - 6, 95, 0, 0, 0)) << eyeX;
        EXPECT_TRUE(anyNear(eyeX + 6, 94, eyeX + 8, 95, 0, 0, 0)) << eyeX;
        // The rim above the eye, about 6.7 pixels up from row 94.
        EXPECT_TRUE(anyNear(eyeX, 86, eyeX + 1, 88, 0, 0, 0)) << eyeX;
    }
}

TEST_F(FaceDrawing, TheEyesSitAboveTheCentreAndTheFaceHasNoMouth) {
    shape.draw();
    // Between the eyes the half-alpha disc shows, the same 228, 128, 128 as the disc elsewhere.
    EXPECT_TRUE(near(pixelAt(100, 94), 228, 128, 128, 3));  // between the eyes
    // Everything below the eyes and inside the rim is the disc.
    for (int y = 102; y < 117; ++y) {
        for (int x = 83; x < 118; ++x) {
            // Skips pixels whose centres reach the rim, more than 17.5 pixels out.
            if (std::hypot(x + 0.5f - 100.0f, y + 0.5f - 100.0f) > 17.5f) continue;
            ASSERT_TRUE(near(pixelAt(x, y), 228, 128, 128, 3)) << x << "," << y;
        }
    }
}

TEST_F(FaceDrawing, TheRimIsOpaqueAndThreePixelsWide) {
    shape.draw();
    EXPECT_TRUE(near(pixelAt(100, 119), 200, 0, 0));  // 19.5 pixels out
    EXPECT_TRUE(near(pixelAt(100, 120), 200, 0, 0));  // 20.5
    EXPECT_TRUE(near(pixelAt(119, 100), 200, 0, 0));
    EXPECT_TRUE(near(pixelAt(100, 117), 228, 128, 128, 3));  // 17.5: the disc
    // The centre of row 122 is 22.5 pixels out, past the outer edge of the rim.
    EXPECT_TRUE(gltest::isWhite(pixelAt(100, 122)));
}

TEST_F(FaceDrawing, LeavesTheFillModeFilledAndTheLineWidthOne) {
    // The prior fill mode and width differ from what the face must leave behind.
    ofNoFill();
    ofSetLineWidth(5);
    shape.draw();
    EXPECT_TRUE(ofGetStyle().bFill);
    EXPECT_EQ(ofGetStyle().lineWidth, 1.0f);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

}  // namespace
