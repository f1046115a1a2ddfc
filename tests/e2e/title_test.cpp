#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ProgramUnderTest.h"

namespace {

TEST(Title, ShowsTheFrameRateThresholdAndBlurOnceMovieFramesArrive) {
    e2e::ProgramUnderTest program("title_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();
    ASSERT_TRUE(program.waitForTitlePrefix("FPS: ", 30)) << "title: \"" << program.title() << "\"\n" << program.log();

    // The first title comes with the first update, before any frame has been drawn, and says
    // 0.0; the ones after the first frame carry the rate of the frames drawn.
    ASSERT_TRUE(program.waitForTitleSets(2, 60)) << "new movie frames";
    const std::string title = program.title();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(title, match, std::regex(R"(FPS: (\d+\.\d) \| Threshold: 80 \| Blur: 2)")))
        << "title: \"" << title << "\"";
    EXPECT_GT(std::stod(match[1].str()), 0.0) << "the frame rate of the main loop";

    // the movie fills the window above the white band
    const e2e::Image shot = program.screenshot();
    shot.savePpm("title_test.ppm");
    EXPECT_GT(shot.countNonWhite(0, 0, 720, 576), 720 * 576 * 9 / 10);

    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

}  // namespace
