#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "FaceFinder.h"
#include "ProgramRoot.h"
#include "ProgramUnderTest.h"
#include "TestMovie.h"

#ifndef PROGRAM
#error "PROGRAM must name the built program"
#endif

namespace {

namespace fs = std::filesystem;

struct MovieCase {
    const char* name;
    void (*make)(const fs::path& movie);
    const char* logLine;  // the one line the program writes
};

void makeNothing(const fs::path&) {}
void makeEmpty(const fs::path& movie) { std::ofstream{movie}; }
void makeText(const fs::path& movie) { std::ofstream{movie} << "#!/bin/sh\necho not a movie\n"; }
void makeTruncated(const fs::path& movie) {
    testmovie::writeCodedMovie(movie.string(), 720, 576, 50, 25);
    testmovie::cutShort(movie.string(), 0.5);
}
void makeSmaller(const fs::path& movie) { testmovie::writeCodedMovie(movie.string(), 640, 480, 50, 25); }

// Watches the ball in screenshots until it has fallen at least `by` pixels below the highest
// point seen and then climbed as far above the lowest one after it; false when it did not
// within the time.
bool seeBallBounce(const e2e::ProgramUnderTest& program, float by, double seconds) {
    float highest = 1e9f, lowest = -1e9f;
    bool fallen = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const e2e::FacePosition face = e2e::findFace(program.screenshot());
        if (!face.found) continue;
        if (!fallen) {
            highest = std::min(highest, face.y);
            fallen = face.y >= highest + by;
            lowest = face.y;
        } else {
            lowest = std::max(lowest, face.y);
            if (face.y <= lowest - by) return true;
        }
    }
    return false;
}

void PrintTo(const MovieCase& movieCase, std::ostream* out) { *out << movieCase.name; }

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The program started in a root whose data folder holds the case's movie.
class ProgramWithMovie : public testing::TestWithParam<MovieCase> {
protected:
    void SetUp() override { GetParam().make(root.movie()); }

    const e2e::ProgramRoot root{std::string("bad_movie_e2e_") + GetParam().name};
};

TEST_P(ProgramWithMovie, KeepsRunningWithItsWindowAndSaysWhyTheMovieDidNotLoad) {
    const std::string logPath = std::string("bad_movie_") + GetParam().name + ".log";
    e2e::ProgramUnderTest program(PROGRAM, root.workingDirectory(), logPath);
    ASSERT_NE(program.waitForWindow(60), 0ul) << program.log();

    int width = 0, height = 0;
    program.windowSize(width, height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 616);

    // The ball, dropped at y = 100 when the program starts, falls to the floor (its centre
    // at 576) and, bouncing without loss, climbs as high again, over and over.
    EXPECT_TRUE(seeBallBounce(program, 100.0f, 60.0)) << "the ball falls and bounces";

    ASSERT_TRUE(program.running()) << program.log();
    const e2e::Image shot = program.screenshot();
    ASSERT_EQ(shot.height, 616);
    // the white band below the movie, which only the ball may cross
    EXPECT_LT(shot.countNonWhite(0, 576, 720, 616), 2000);

    const std::string log = program.log();
    EXPECT_EQ(count(log, "\n"), 1) << log;
    EXPECT_NE(log.find(GetParam().logLine), std::string::npos) << log;

    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

INSTANTIATE_TEST_SUITE_P(
    BadMovie, ProgramWithMovie,
    testing::Values(
        MovieCase{"missing", makeNothing, "[error] cannot load movie \"../../../data/city02BIG.mov\": No such file"},
        MovieCase{"empty", makeEmpty, "[error] cannot load movie \"../../../data/city02BIG.mov\": the file is empty"},
        MovieCase{"truncated", makeTruncated, "[error] cannot load movie \"../../../data/city02BIG.mov\": not a movie"},
        MovieCase{"text", makeText, "[error] cannot load movie \"../../../data/city02BIG.mov\": not a movie"},
        MovieCase{"smaller", makeSmaller,
                  "[warning] movie \"../../../data/city02BIG.mov\" is 640x480: frames must be 720x576, so none are "
                  "shown or analysed"}),
    [](const testing::TestParamInfo<MovieCase>& movieCase) { return std::string(movieCase.param.name); });

}  // namespace
