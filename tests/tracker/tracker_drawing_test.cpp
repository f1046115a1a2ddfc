/*
 * Draws blobs and trail history into a test window, then reads pixels and OpenGL state back to
 * check what was drawn. The drawLine tests show a contour drawn closed in the caller's colour and
 * fill mode, limited to its first pointCount points, with an optional pink bounding box whose
 * style stays current afterwards. The trail tests fill a tracker's history by hand, one list per
 * frame, and call drawHistory. They check which lists show and at what alpha, fill mode and
 * colour, and that afterwards blending is off and the modelview matrix and stack depth are as
 * before.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "GlTestWindow.h"
#include "PixelSquare.h"
#include "TrackerFixtures.h"
#include "ofMain.h"
#include "ofxCvBlobTracker.h"

namespace {

using gltest::beginFrame;
using gltest::isWhite;
using gltest::near;
using gltest::pixelAt;
using gltest::squareAt;

using Matrix = std::array<GLfloat, 16>;

// Read before and after drawHistory so a test can see that any translation it applied was undone.
Matrix modelView() {
    Matrix m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Read alongside the matrix so an unbalanced push or pop shows even where the matrix values happen
// to match.
GLint modelViewDepth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// Bounding boxes come out in this colour, and drawLine(true) also leaves it as the style colour.
bool isPink(const gltest::Rgba& p) { return near(p, 255, 0, 153, 0); }

// Checks the fill flag and colour the global style holds after a draw call, which is the state
// later drawing inherits.
void expectStyle(bool fill, float r, float g, float b, float a) {
    const ofStyle style = ofGetStyle();
    EXPECT_EQ(style.bFill, fill);
    EXPECT_EQ(style.color.r, r);
    EXPECT_EQ(style.color.g, g);
    EXPECT_EQ(style.color.b, b);
    EXPECT_EQ(style.color.a, a);
}

TEST(DrawLine, OutlineIsClosedInTheCallersColourAndMode) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofNoFill();
    squareAt(100, 100, 40).drawLine(false);
    EXPECT_TRUE(near(pixelAt(100, 120), 0, 0, 0, 0)) << "closing edge back to the first point";
    EXPECT_TRUE(near(pixelAt(120, 100), 0, 0, 0, 0)) << "first edge";
    // The centre stays white because the caller chose no fill.
    EXPECT_TRUE(isWhite(pixelAt(120, 120))) << "outline only";
    expectStyle(false, 0, 0, 0, 255);
}

TEST(DrawLine, FilledWhenTheCallerFills) {
    beginFrame();
    ofSetColor(255, 0, 0);
    ofFill();
    squareAt(100, 100, 40).drawLine(false);
    EXPECT_TRUE(near(pixelAt(120, 120), 255, 0, 0, 0));
    expectStyle(true, 255, 0, 0, 255);
}

TEST(DrawLine, UsesOnlyThePointCountFirstPoints) {
    beginFrame();
    ofSetColor(0, 0, 255);
    ofFill();
    ofxCvTrackedBlob blob = squareAt(100, 100, 40);
    blob.pointCount = 3;  // the triangle above the diagonal from (100, 100) to (140, 140)
    blob.drawLine(false);
    // (130, 110) lies above the diagonal inside the triangle; (110, 130) lies below it and would
    // only be filled if the fourth point were used.
    EXPECT_TRUE(near(pixelAt(130, 110), 0, 0, 255, 0));
    EXPECT_TRUE(isWhite(pixelAt(110, 130)));
}

TEST(DrawLine, BoxIsAPinkOutlineLeftAsTheCurrentStyle) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofFill();
    // The fourth argument sets the box apart from the square: the checks below find it 10 pixels
    // outside, at y 90 and at x 150.
    squareAt(100, 100, 40, 10).drawLine(true);
    EXPECT_TRUE(near(pixelAt(120, 120), 0, 0, 0, 0)) << "contour filled in the caller's colour";
    EXPECT_TRUE(isPink(pixelAt(120, 90))) << "top of the box";
    EXPECT_TRUE(isPink(pixelAt(150, 120))) << "right of the box";
    EXPECT_TRUE(isWhite(pixelAt(95, 120))) << "the box is an outline";
    // After the call the style is the box's: outline mode and pink, not the caller's filled black.
    expectStyle(false, 255, 0, 153, 255);
}

TEST(DrawLine, NoPointsStillDrawsTheBox) {
    beginFrame();
    ofSetColor(0, 0, 0);
    ofFill();
    ofxCvTrackedBlob blob = squareAt(100, 100, 40, 10);
    blob.points.clear();
    blob.pointCount = 0;
    blob.drawLine(true);
    EXPECT_TRUE(isPink(pixelAt(120, 90)));
    // The area just inside the box, which the square would cover, stays white, so no contour is
    // drawn.
    EXPECT_EQ(gltest::countNonWhite(92, 92, 149, 149), 0);
}

// The ramp read back from pixels: list p of the history holds one black square in a cell
// of its own, drawn filled over white, so the square's grey gives the alpha it was drawn
// with (255 - grey).
constexpr int cellSize = 60;
constexpr int squareSize = 30;
// Ten lists to a row; list 13, for instance, sits in the cell at (200, 80).
int cellLeft(int p) { return 20 + (p % 10) * cellSize; }
int cellTop(int p) { return 20 + (p / 10) * cellSize; }

// List p holds one 30-pixel square in its own cell, so each list's drawing can be read apart from
// the others.
std::vector<std::vector<ofxCvTrackedBlob>> oneSquarePerList(int lists) {
    std::vector<std::vector<ofxCvTrackedBlob>> history;
    for (int p = 0; p < lists; p++) history.push_back({squareAt(cellLeft(p), cellTop(p), squareSize)});
    return history;
}

// Samples the centre of list p's square; a list not drawn, or drawn at alpha 0, leaves white and
// reads as 0.
int alphaDrawnAt(int p) {
    const gltest::Rgba pixel = pixelAt(cellLeft(p) + squareSize / 2, cellTop(p) + squareSize / 2);
    EXPECT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << "list " << p << " drawn in grey";
    return 255 - pixel.r;
}

// lists is the history size, n the count handed to drawHistory, and the two alphas are the ramp's
// ends.
struct RampCase {
    const char* name;
    int lists;
    int n;
    int alphaOldest;
    int alphaNewest;
    int firstVisible;          // position of the first list expected to show
    std::vector<int> visible;  // its alpha and those of the lists after it; every other list shows nothing
};

class AlphaRamp : public testing::TestWithParam<RampCase> {};

// The cases fit a ramp that starts at alphaOldest on the first drawn list and adds, for each later
// list, (alphaNewest - alphaOldest) divided by the number of drawn lists in integer division. Over
// 5 lists, -177 / 5 gives -35, so the lists get 50, then 15, then negative values that show
// nothing. A positive n draws the newest n lists, or all of them when there are fewer. A negative
// n draws only the list n places before the newest, at alphaOldest, so -1 over 5 lists draws list
// 3.
TEST_P(AlphaRamp, ListsDrawnWithTheirAlpha) {
    const RampCase& c = GetParam();
    ofxCvBlobTracker tracker;
    tracker.history = oneSquarePerList(c.lists);
    tracker.trailColour = 0x000000;
    tracker.fillTrails = true;
    tracker.alphaOldest = c.alphaOldest;
    tracker.alphaNewest = c.alphaNewest;

    beginFrame();
    tracker.drawHistory(c.n, 0, 0);
    for (int p = 0; p < c.lists; p++) {
        const int k = p - c.firstVisible;
        // Lists outside the expected run must read as alpha 0; the tolerance of 1 allows for
        // rounding in the blend.
        const int expected = k >= 0 && k < static_cast<int>(c.visible.size()) ? c.visible[k] : 0;
        EXPECT_NEAR(alphaDrawnAt(p), expected, 1) << "list " << p;
    }
}

// The trails' second pass: 50 towards -127 over the newest 20 lists; negative alphas show nothing.
const RampCase rampCases[] = {
    {"outlinePassOver1List", 1, 20, 50, -127, 0, {50}},
    {"outlinePassOver2Lists", 2, 20, 50, -127, 0, {50}},
    {"outlinePassOver5Lists", 5, 20, 50, -127, 0, {50, 15}},
    {"outlinePassOver10Lists", 10, 20, 50, -127, 0, {50, 33, 16}},
    {"outlinePassOver20Lists", 20, 20, 50, -127, 0, {50, 42, 34, 26, 18, 10, 2}},
    {"outlinePassOver59Lists", 59, 20, 50, -127, 39, {50, 42, 34, 26, 18, 10, 2}},
    {"echoPassOver59ListsOnlyPosition38", 59, -20, 100, 100, 38, {100}},
    {"echoPassOver20ListsOnlyTheOldest", 20, -19, 100, 100, 0, {100}},
    {"allOf59ListsStepOver59", 59, 100, 50, -127, 0, {50, 47, 44, 41, 38, 35, 32, 29, 26, 23, 20, 17, 14, 11, 8, 5, 2}},
    {"rampNeverReachesNewest", 20, 20, 0, 200, 0,
     {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190}},
    {"divisionBeforeMultiplication", 10, 10, 0, 99, 0, {0, 9, 18, 27, 36, 45, 54, 63, 72, 81}},
    {"bothAlphasAbove254Opaque", 5, 3, 255, 255, 2, {255, 255, 255}},
    {"minusOneIsTheListBeforeTheNewest", 5, -1, 77, 0, 3, {77}},
};

INSTANTIATE_TEST_SUITE_P(Trails, AlphaRamp, testing::ValuesIn(rampCases), trackertest::CaseName());

TEST(Trails, BothAlphasMustExceed254ForTheOpaqueColour) {
    ofxCvBlobTracker tracker;
    tracker.history = oneSquarePerList(1);
    // Each row is newest, oldest and the alpha left in the style after one list: 255 when both
    // exceed 254, otherwise the oldest alpha, which a one-list ramp gives.
    const int pairs[][3] = {{255, 255, 255}, {300, 255, 255}, {255, 254, 254}};
    for (const auto& pair : pairs) {
        tracker.alphaNewest = pair[0];
        tracker.alphaOldest = pair[1];
        beginFrame();
        tracker.drawHistory(1, 0, 0);
        EXPECT_EQ(ofGetStyle().color.a, pair[2]) << "newest " << pair[0] << ", oldest " << pair[1];
    }
}

// Each case leaves no list to draw: an empty history, a count of zero, or a negative count
// reaching the first list or beyond, down to INT_MIN.
struct EmptyRangeCase {
    const char* name;
    int lists;
    int n;
};

class EmptyRange : public testing::TestWithParam<EmptyRangeCase> {};

TEST_P(EmptyRange, DrawsNothingButSetsTheModeAndRestoresBlendingAndMatrix) {
    ofxCvBlobTracker tracker;
    tracker.history = oneSquarePerList(GetParam().lists);
    tracker.trailColour = 0x000000;
    tracker.fillTrails = true;

    beginFrame();
    glTranslatef(7, 9, 0);
    const Matrix before = modelView();
    const GLint depth = modelViewDepth();
    // Blending is switched on and the style set to no-fill before the call, so the checks after it
    // show that drawHistory turns blending off, pops its translation and sets the fill mode from
    // fillTrails even when nothing is drawn.
    ofEnableAlphaBlending();
    ofNoFill();
    ofSetColor(1, 2, 3, 4);

    tracker.drawHistory(GetParam().n, 30, 40);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(ofGetStyle().blendingEnabled);
    EXPECT_EQ(modelView(), before);
    EXPECT_EQ(modelViewDepth(), depth);
    EXPECT_TRUE(ofGetStyle().bFill) << "the fill mode is set all the same";
    EXPECT_EQ(ofGetStyle().color.b, 3) << "no colour was set";
    EXPECT_EQ(gltest::countNonWhite(0, 0, gltest::windowWidth, gltest::windowHeight), 0);
}

INSTANTIATE_TEST_SUITE_P(Trails, EmptyRange,
                         testing::Values(EmptyRangeCase{"emptyHistory", 0, 20},
                                         EmptyRangeCase{"noListsAsked", 5, 0},
                                         EmptyRangeCase{"asManyListsBackAsThereAre", 3, -3},
                                         EmptyRangeCase{"moreListsBackThanThereAre", 3, -4},
                                         EmptyRangeCase{"mostNegativeCount", 3, INT_MIN}),
                         trackertest::CaseName());

// With 4 lists from 200 to 0 the step is -200 / 4 = -50. List 1 is empty but still takes its step,
// so list 2 gets 100 rather than 150.
TEST(Trails, EmptyListsTakeTheirPlaceInTheRamp) {
    ofxCvBlobTracker tracker;
    tracker.history = oneSquarePerList(4);
    tracker.history[1].clear();
    tracker.trailColour = 0x000000;
    tracker.fillTrails = true;
    tracker.alphaOldest = 200;
    tracker.alphaNewest = 0;
    beginFrame();
    tracker.drawHistory(4, 0, 0);
    EXPECT_NEAR(alphaDrawnAt(0), 200, 1);
    EXPECT_NEAR(alphaDrawnAt(1), 0, 1);
    EXPECT_NEAR(alphaDrawnAt(2), 100, 1);
    EXPECT_NEAR(alphaDrawnAt(3), 50, 1);
}

// Two lists, the first holding two blobs: only the very first blob is filled. This fits
// drawLine(true) leaving no-fill as the style, as the DrawLine box test shows. The outlines are in
// the trail colour again after each pink box.
TEST(Trails, WithBoxesEveryBlobAfterTheFirstIsAnOutlineInTheTrailColour) {
    ofxCvBlobTracker tracker;
    tracker.history = {{squareAt(100, 100, 40, 10), squareAt(200, 100, 40, 10)}, {squareAt(300, 100, 40, 10)}};
    tracker.trailColour = 0x0000FF;
    tracker.fillTrails = true;
    tracker.drawBoxes = true;
    beginFrame();
    tracker.drawHistory(2, 0, 0);

    EXPECT_TRUE(near(pixelAt(120, 120), 0, 0, 255, 0)) << "the first blob is filled";
    for (int left : {200, 300}) {
        EXPECT_TRUE(isWhite(pixelAt(left + 20, 120))) << "blob at " << left << " is outlined";
        EXPECT_TRUE(near(pixelAt(left + 20, 100), 0, 0, 255, 0)) << "its outline in the trail colour";
    }
    for (int left : {100, 200, 300}) EXPECT_TRUE(isPink(pixelAt(left + 20, 90))) << "box of the blob at " << left;
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST(Trails, ColourBitsAbove24HaveNoEffect) {
    ofxCvBlobTracker tracker;
    tracker.history = {{squareAt(100, 100, 40)}};
    tracker.fillTrails = true;
    // With the top byte clear, set below the sign bit, or set including it, the colour drawn is
    // the same 0x12, 0x34, 0x56, opaque under the default alphas of 255.
    for (int colour : {0x00123456, 0x7F123456, static_cast<int>(0xAB123456u)}) {
        tracker.trailColour = colour;
        beginFrame();
        tracker.drawHistory(1, 0, 0);
        EXPECT_TRUE(near(pixelAt(120, 120), 0x12, 0x34, 0x56, 0)) << std::hex << colour;
    }
}

TEST(Trails, TranslationMovesEveryBlobAndBoxAndIsUndone) {
    ofxCvBlobTracker tracker;
    tracker.history = {{squareAt(100, 100, 40, 10), squareAt(200, 100, 40, 10)}};
    tracker.trailColour = 0x000000;
    tracker.fillTrails = true;
    tracker.drawBoxes = true;
    beginFrame();
    const Matrix before = modelView();
    // The offset (100, 50) moves the first square's centre (120, 120) to (220, 170), the second
    // square's top edge to (320, 150) and the tops of both boxes to y 140.
    tracker.drawHistory(1, 100, 50);

    EXPECT_TRUE(near(pixelAt(220, 170), 0, 0, 0, 0)) << "first blob moved";
    EXPECT_TRUE(near(pixelAt(320, 150), 0, 0, 0, 0)) << "second blob's outline moved";
    EXPECT_TRUE(isPink(pixelAt(220, 140))) << "first box moved";
    EXPECT_TRUE(isPink(pixelAt(320, 140))) << "second box moved";
    EXPECT_EQ(gltest::countNonWhite(80, 80, 200, 139), 0) << "nothing at the untranslated places";
    EXPECT_EQ(modelView(), before);
}

}  // namespace
