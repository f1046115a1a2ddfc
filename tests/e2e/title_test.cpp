#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "ProgramUnderTest.h"

namespace {

TEST(Title, ShowsTheFrameRateThresholdAndBlurOnceMovieFramesArrive) {
    e2e::ProgramUnderTest program("title_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();
    ASSERT_TRUE(program.waitForTitlePrefix("FPS: ", 30)) << "title: \"" << program.title() << "\"\n" << program.log();

    // give the frame rate time to settle, then read the title as the user sees it
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string title = program.title();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(title, match, std::regex(R"(FPS: (\d+\.\d) \| Threshold: 80 \| Blur: 2)")))
        << "title: \"" << title << "\"";
    EXPECT_GT(std::stod(match[1].str()), 5.0) << "the main loop runs";

    // the movie fills the window above the white band
    const e2e::Image shot = program.screenshot();
    shot.savePpm("title_test.ppm");
    EXPECT_GT(shot.countNonWhite(0, 0, 720, 576), 720 * 576 * 9 / 10);

    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

}  // namespace
