#include <gtest/gtest.h>

#include "ProgramUnderTest.h"

namespace {

TEST(Startup, WindowOpensAtItsSizeWithAWhiteBandAndEscEndsTheProgram) {
    e2e::ProgramUnderTest program("startup_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();

    int width = 0, height = 0;
    program.windowSize(width, height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 616);

    const e2e::Image shot = program.screenshot();
    ASSERT_EQ(shot.width, 720);
    shot.savePpm("startup_test.ppm");
    // the band below the movie stays white apart from the ball, which may pass through it
    EXPECT_LT(shot.countNonWhite(0, 576, 720, 616), 2000);

    program.moveMouse(360, 300);
    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

}  // namespace
