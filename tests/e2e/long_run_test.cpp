#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double loopSeconds = 600 / 25.0;  // the generated movie: 600 frames at 25 a second
constexpr int secondsToRun = 50;            // two loops and a little
constexpr double endOfLoopSeconds = 5.0;    // the first loop's last seconds: the baseline
// The resident size grows in steps while the movie is opened again at the start of a loop:
// the decoder's threads and buffers come back and land in other places of the allocator's
// arenas. Measured: up to 4 MiB over the end of the first loop, 6 MiB with every core busy,
// while the heap in use stays flat. Twice the worst still catches a leak of one small mask
// per analysed frame (15 MiB a loop).
constexpr long toleranceKiB = 12 * 1024;
struct Sample {
    double at;         // seconds since the first movie frame
    long residentKiB;  // -1 when the program could not be found
    int titleSets;     // in the second before: the title is set on every new movie frame
};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string describe(const std::vector<Sample>& samples) {
    std::ostringstream out;
    for (const Sample& s : samples) out << s.at << " s: " << s.residentKiB << " KiB, " << s.titleSets << " titles\n";
    return out.str();
}

TEST(LongRun, TwoLoopsOfTheMovieRunCleanWithFlatMemory) {
    e2e::ProgramUnderTest program("long_run_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();
    ASSERT_TRUE(program.waitForTitlePrefix("FPS: ", 30)) << program.log();
    const auto start = Clock::now();
    const auto secondsSinceStart = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    std::vector<Sample> samples;
    while (secondsSinceStart() < secondsToRun && program.running()) {
        Sample sample{};
        sample.titleSets = program.titleSetsWithin(1.0);
        sample.at = secondsSinceStart();
        sample.residentKiB = program.residentKiB();
        samples.push_back(sample);
    }
    ASSERT_TRUE(program.running()) << program.log();
    EXPECT_TRUE(program.windowShown());

    long baseline = -1;
    long highest = -1;
    int titleSetsInHalf[2] = {0, 0};  // of the second loop
    for (const Sample& s : samples) {
        if (s.at >= loopSeconds - endOfLoopSeconds && s.at < loopSeconds) baseline = std::max(baseline, s.residentKiB);
        if (s.at >= loopSeconds && s.at < 2 * loopSeconds) {
            highest = std::max(highest, s.residentKiB);
            titleSetsInHalf[s.at < 1.5 * loopSeconds ? 0 : 1] += s.titleSets;
        }
    }
    RecordProperty("endOfFirstLoopKiB", std::to_string(baseline));
    RecordProperty("secondLoopHighestKiB", std::to_string(highest));
    ASSERT_GT(baseline, 0) << describe(samples);
    ASSERT_GT(highest, 0) << describe(samples);
    EXPECT_LE(highest, baseline + toleranceKiB) << describe(samples);
    // the movie plays on after it has looped, however fast the program analyses it
    EXPECT_GT(titleSetsInHalf[0], 0) << "movie frames early in the second loop\n" << describe(samples);
    EXPECT_GT(titleSetsInHalf[1], 0) << "movie frames late in the second loop\n" << describe(samples);

    const std::string log = lowerCase(program.log());
    for (const char* word : {"assert", "error", "sanitizer", "segmentation", "abort"}) {
        EXPECT_EQ(log.find(word), std::string::npos) << word << " in the program's output:\n" << program.log();
    }
    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();
}

}  // namespace
