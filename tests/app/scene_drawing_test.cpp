#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlTestWindow.h"
#include "PixelSquare.h"
#include "ofMain.h"
#include "testApp.h"

namespace {

using gltest::pixelAt;

// The application's own draw over a black movie frame, with a history whose lists can be
// told apart: list p holds one square in a cell of its own. White drawn at alpha a over
// black reads back as grey a, so every pixel tells how its list was drawn.
constexpr int cellSize = 60;
constexpr int squareSize = 30;
// Cells below the ball, which starts at (100, 100) with radius 20.
int cellLeft(int p) { return 20 + (p % 11) * cellSize; }
int cellTop(int p) { return 140 + (p / 11) * cellSize; }

ofxCvTrackedBlob squareOfList(int p) { return gltest::squareAt(cellLeft(p), cellTop(p), squareSize); }

// The grey of a pixel, which must be a grey: the trails are white.
int greyAt(int x, int y) {
    const gltest::Rgba p = pixelAt(x, y);
    EXPECT_TRUE(p.r == p.g && p.g == p.b) << "(" << x << ", " << y << ") is " << int(p.r) << ", " << int(p.g) << ", "
                                          << int(p.b);
    return p.r;
}

struct SceneCase {
    const char* name;
    int lists;                       // in the history
    int echoAt;                      // the list drawn filled, or -1
    std::vector<int> outlineAlphas;  // of the newest min(20, lists) lists, oldest first, where visible
};

class SceneDrawing : public testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override {
        window.startApp(&app);
        const std::vector<unsigned char> black(720 * 576 * 3, 0);
        app.fullFrame.setFromPixels(black.data(), 720, 576);
        app.tracker.currentBlobs.clear();
        app.tracker.history.clear();
        for (int p = 0; p < GetParam().lists; p++) app.tracker.history.push_back({squareOfList(p)});
    }

    ofAppGlutWindow& window = gltest::ensureWindow();
    testApp app;
};

TEST_P(SceneDrawing, EchoAndOutlinesOfTheRightListsAtTheirAlphas) {
    const SceneCase& c = GetParam();
    gltest::beginFrame();
    app.draw();

    const int firstOutline = c.lists - std::min(20, c.lists);
    for (int p = 0; p < c.lists; p++) {
        SCOPED_TRACE("list " + std::to_string(p));
        const int left = cellLeft(p), top = cellTop(p), middle = left + squareSize / 2;
        const int k = p - firstOutline;
        const int outline = k >= 0 && k < static_cast<int>(c.outlineAlphas.size()) ? c.outlineAlphas[k] : 0;
        const int y = top + squareSize / 2;
        if (p == c.echoAt) {
            // filled, its outline no different from its inside
            EXPECT_EQ(greyAt(middle, y), 100) << "inside";
            EXPECT_EQ(greyAt(middle, top + 1), 100) << "just inside the top edge";
            EXPECT_EQ(greyAt(left + 1, y), 100) << "just inside the left edge";
        } else {
            EXPECT_EQ(greyAt(middle, y), 0) << "inside";
            EXPECT_EQ(greyAt(middle, top), outline) << "on the top edge";
            EXPECT_EQ(greyAt(left, y), outline) << "on the left edge";
            // one pixel wide: nothing on either side
            EXPECT_EQ(greyAt(middle, top + 1), 0) << "below the top edge";
            EXPECT_EQ(greyAt(left + 1, y), 0) << "right of the left edge";
        }
        EXPECT_EQ(greyAt(middle, top - 1), 0) << "above the top edge";
        EXPECT_EQ(greyAt(left - 1, y), 0) << "left of the left edge";
    }
}

// The outline ramp runs from 50 towards -127 over the newest 20 lists at most, the step
// truncated; negative alphas show nothing. The echo is the list 21 places before the
// newest, at alpha 100.
const SceneCase sceneCases[] = {
    {"oneList", 1, -1, {50}},
    {"twoLists", 2, -1, {50}},
    {"fiveLists", 5, -1, {50, 15}},
    {"tenLists", 10, -1, {50, 33, 16}},
    {"twentyListsNoEchoYet", 20, -1, {50, 42, 34, 26, 18, 10, 2}},
    {"twentyOneListsEchoTheOldest", 21, 0, {50, 42, 34, 26, 18, 10, 2}},
    {"twentyTwoLists", 22, 1, {50, 42, 34, 26, 18, 10, 2}},
    {"thirtyLists", 30, 9, {50, 42, 34, 26, 18, 10, 2}},
    {"fullHistory", 59, 38, {50, 42, 34, 26, 18, 10, 2}},
};

INSTANTIATE_TEST_SUITE_P(Scene, SceneDrawing, testing::ValuesIn(sceneCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
