/*
 * Tests ofVideoPlayer against small movies written by testmovie, whose frames carry their own
 * number, so testmovie::frameOf can read back which frame the player holds. The VideoPlayer
 * fixture writes one movie for the whole suite into a per-process temporary folder, and each test
 * gets a fresh ManualClock and player. pollForFrame advances that clock in 1/60-second steps and
 * calls idleMovie and isFrameNew, as a main loop would. The tests cover the empty player, loading,
 * pixel layout, frame timing, skipping, recovery after a stall, closing, lookup of relative names,
 * a movie cut short, a missing FFmpeg back end, closing at program exit, and the single error line
 * for files that are no movie.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include "GlTestWindow.h"
#include "ManualClock.h"
#include "TestMovie.h"
#include "ofMain.h"

namespace {

namespace fs = std::filesystem;

// 90 pixels wide: rows of 270 bytes, which no 4-byte row alignment would give
constexpr int movieWidth = 90;
constexpr int movieHeight = 60;
constexpr int movieFrames = 8;
// Ten frames a second: frame k is due at k/10 seconds on the clock.
constexpr double movieRate = 10.0;

// Polls as a main loop at 60 cycles a second does until the player brings a new frame; its
// frame number, or -1 when none came within the seconds on the clock.
int pollForFrame(ManualClock& clock, ofVideoPlayer& player, double seconds = 2.0) {
    constexpr double pollPeriod = 1.0 / 60.0;
    // With the default 2 seconds this is about 120 polls, or 20 frame periods of the test movie.
    for (double waited = 0.0; waited < seconds; waited += pollPeriod) {
        clock.advance(pollPeriod);
        player.idleMovie();
        // The frame number is read from the pixels, using the player's own width and height.
        if (player.isFrameNew()) return testmovie::frameOf(player.getPixels(), player.getWidth(), player.getHeight());
    }
    return -1;
}

// The movie's time passes only as the tests say.
class VideoPlayer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("video_player_test_" + std::to_string(getpid()));
        fs::create_directories(folder);
        moviePath = (folder / "coded.mov").string();
        // Shared by all tests of the suite; each test loads it into its own player.
        testmovie::writeCodedMovie(moviePath, movieWidth, movieHeight, movieFrames, movieRate);
    }
    // Removes the movie and whatever tests added under the folder, such as the copy for the
    // relative-name test.
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Polls with this fixture's own clock and player.
    int nextFrame(double seconds = 2.0) { return pollForFrame(clock, player, seconds); }
    // The frame the player holds.
    int frameHeld() { return testmovie::frameOf(player.getPixels(), movieWidth, movieHeight); }

    static fs::path folder;
    static std::string moviePath;
    ManualClock clock;
    ofVideoPlayer player;
};
fs::path VideoPlayer::folder;
std::string VideoPlayer::moviePath;

TEST_F(VideoPlayer, WithoutAMovieItHasNoSizeNoPixelsAndPlaysNothing) {
    EXPECT_EQ(player.getWidth(), 0);
    EXPECT_EQ(player.getHeight(), 0);
    EXPECT_EQ(player.getPixels(), nullptr);
    player.play();
    EXPECT_EQ(nextFrame(0.3), -1);
}

TEST_F(VideoPlayer, LoadingGivesTheSizeAndTheFirstFrameButNoNewFrameBeforePlay) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    EXPECT_EQ(player.getWidth(), movieWidth);
    EXPECT_EQ(player.getHeight(), movieHeight);
    ASSERT_NE(player.getPixels(), nullptr);
    // The first frame is already in the pixels after loading, before play.
    EXPECT_EQ(testmovie::frameOf(player.getPixels(), movieWidth, movieHeight), 0);
    // longer than two frame periods of polling
    EXPECT_EQ(nextFrame(0.3), -1);
}

TEST_F(VideoPlayer, PixelsAreRgbInRowsTopDownOfThreeBytesPerPixel) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    const unsigned char* pixels = player.getPixels();
    // Offset of pixel (x, y) with rows of exactly movieWidth·3 bytes, top row first: (4, 2) is at
    // byte 2·270 + 4·3 = 552.
    const auto pixel = [&](int x, int y) { return pixels + (static_cast<std::size_t>(y) * movieWidth + x) * 3; };
    // A tolerance of 8 per channel allows for small coding differences.
    const auto expectNear = [](const unsigned char* p, int r, int g, int b) {
        EXPECT_NEAR(p[0], r, 8);
        EXPECT_NEAR(p[1], g, 8);
        EXPECT_NEAR(p[2], b, 8);
    };
    // The green channel carries the frame's code in every corner checked.
    const int code = testmovie::codeOfFrame(0);
    expectNear(pixel(4, 2), 220, code, 30);                              // top left: red
    expectNear(pixel(movieWidth - 5, 2), 220, code, 120);                // top right
    expectNear(pixel(4, movieHeight - 3), 30, code, 220);                // bottom left: blue
    expectNear(pixel(movieWidth - 1, movieHeight - 1), 30, code, 255);   // the last pixel
}

TEST_F(VideoPlayer, PlayBringsTheFramesInOrderAndLoopsToTheFirst) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    player.play();
    std::vector<int> frames;
    // Eleven frames in a row: 0 to 7, then 0, 1 and 2 after the loop.
    for (int i = 0; i < movieFrames + 3; ++i) frames.push_back(nextFrame());
    std::vector<int> expected;
    for (int i = 0; i < movieFrames + 3; ++i) expected.push_back(i % movieFrames);
    EXPECT_EQ(frames, expected);
}

TEST_F(VideoPlayer, AFrameIsNewForOnePollOnlyAndComesAtItsTime) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    player.play();
    player.idleMovie();
    // Frame 0 is new on the very first poll after play, before any time has passed on the clock.
    ASSERT_TRUE(player.isFrameNew()) << "the first frame is due as playing starts";
    ASSERT_EQ(frameHeld(), 0);
    for (int k = 1; k < 4; ++k) {
        // For k = 1, 0.09 s must not yet bring frame 1, while 0.11 s must.
        clock.advanceTo((k - 0.1) / movieRate);
        player.idleMovie();
        EXPECT_FALSE(player.isFrameNew()) << "frame " << k << " a little before its time";
        clock.advanceTo((k + 0.1) / movieRate);
        player.idleMovie();
        ASSERT_TRUE(player.isFrameNew()) << "frame " << k << " a little after its time";
        EXPECT_EQ(frameHeld(), k);
        // A second poll at the same time finds the frame no longer new.
        player.idleMovie();
        EXPECT_FALSE(player.isFrameNew()) << "frame " << k << " polled again";
    }
}

TEST_F(VideoPlayer, ALatePollSkipsToTheFrameThatIsDue) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    player.play();
    ASSERT_EQ(nextFrame(), 0);
    // Jumps to 0.35 s: frames 1 and 2 are overdue and skipped, and frame 3 comes on the next poll.
    clock.advanceTo(3.5 / movieRate);
    EXPECT_EQ(nextFrame(), 3);
    // Frame 4 follows at its own time, 0.4 s.
    EXPECT_EQ(nextFrame(), 4);
}

TEST_F(VideoPlayer, AfterAStallOfMoreThanASecondPlayingGoesOnFromTheFrameShown) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    player.play();
    ASSERT_EQ(nextFrame(), 0);
    ASSERT_EQ(nextFrame(), 1);
    // A stall of 5 seconds, fifty frame periods.
    clock.advance(5.0);
    player.idleMovie();
    ASSERT_TRUE(player.isFrameNew());
    EXPECT_EQ(frameHeld(), 2) << "the frame after the one shown, not the one due";
    // Half a period after the frame brought by the stall is too early.
    clock.advance(0.5 / movieRate);
    player.idleMovie();
    EXPECT_FALSE(player.isFrameNew()) << "the next one comes a frame's time later";
    // 0.11 s after that frame, frame 3 is due: timing restarted from the frame shown.
    clock.advance(0.6 / movieRate);
    player.idleMovie();
    ASSERT_TRUE(player.isFrameNew());
    EXPECT_EQ(frameHeld(), 3);
}

TEST_F(VideoPlayer, ClosingForgetsTheMovie) {
    ASSERT_TRUE(player.loadMovie(moviePath));
    player.play();
    player.close();
    EXPECT_EQ(player.getWidth(), 0);
    EXPECT_EQ(player.getPixels(), nullptr);
    EXPECT_EQ(nextFrame(0.3), -1);
}

TEST_F(VideoPlayer, CloseAllClosesEveryPlayer) {
    ofVideoPlayer other;
    ASSERT_TRUE(player.loadMovie(moviePath));
    ASSERT_TRUE(other.loadMovie(moviePath));
    // closeAll is static and also reaches the player it was not called on.
    ofVideoPlayer::closeAll();
    EXPECT_EQ(player.getPixels(), nullptr);
    EXPECT_EQ(other.getPixels(), nullptr);
}

TEST_F(VideoPlayer, ARelativeNameIsLookedUpInTheDataFolderThreeLevelsUp) {
    const fs::path root = folder / "relative";
    fs::create_directories(root / "data");
    // The layout is root/bin/app/run, with data three levels up, beside bin.
    fs::create_directories(root / "bin" / "app" / "run");
    fs::copy_file(moviePath, root / "data" / "coded.mov");
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process and is restored right after loading, so
    // later tests are unaffected.
    fs::current_path(root / "bin" / "app" / "run");
    const bool loaded = player.loadMovie("coded.mov");
    fs::current_path(before);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(player.getWidth(), movieWidth);
}

TEST_F(VideoPlayer, AMovieThatBreaksOffPlaysWhatDecodesAndLoops) {
    // Motion JPEG in AVI decodes frame by frame up to where the file was cut; the cut
    // leaves the header and about half of the frames
    const std::string path = (folder / "cut.avi").string();
    // The same coded frames, at 320 by 240.
    testmovie::writeCodedMovie(path, 320, 240, movieFrames, movieRate);
    testmovie::cutShort(path, 0.75);
    ASSERT_TRUE(player.loadMovie(path));
    player.play();
    int last = nextFrame();
    ASSERT_EQ(last, 0);
    int frame = nextFrame();
    // Follows frames while each is one more than the last, at most movieFrames times, and stops at
    // the first frame that does not follow on.
    for (int i = 0; i < movieFrames && frame == last + 1; ++i) {
        last = frame;
        frame = nextFrame();
    }
    // The last good frame lies strictly between the first and the final frame, and playback then
    // wraps to 0.
    EXPECT_GT(last, 0);
    EXPECT_LT(last, movieFrames - 1);
    EXPECT_EQ(frame, 0) << "after frame " << last;
}

TEST(VideoPlayerWithoutDecoder, EndsTheProcessWithItsOwnMessage) {
    // a fresh process, so that OpenCV reads its back-end settings anew
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test reruns the binary in a child. Setting OpenCV's FFmpeg priority to 0 there
    // leaves no FFmpeg back end, and loading must end the process with code 1 and print the
    // message.
    EXPECT_EXIT(
        {
            setenv("OPENCV_VIDEOIO_PRIORITY_FFMPEG", "0", 1);
            ofVideoPlayer player;
            player.loadMovie("any.mov");
        },
        testing::ExitedWithCode(1), "no FFmpeg back end");
}

// Plays a movie and ends the process in its first update; at its exit it tells whether
// the movie was still open.
class AppEndingAtOnce : public ofBaseApp {
public:
    // Keeps the folder so that its exit() can delete it inside the child process.
    explicit AppEndingAtOnce(fs::path movieFolder) : folder(std::move(movieFolder)) {}
    void setup() override {
        movie.loadMovie((folder / "coded.mov").string());
        movie.play();
    }
    // Ends the process on the first update through std::exit, not by leaving the main loop.
    void update() override { std::exit(0); }
    void exit() override {
        // Null pixels mean the movie was closed before this handler ran.
        std::cerr << (movie.getPixels() == nullptr ? "movie closed" : "movie open") << " at exit\n";
        fs::remove_all(folder);
    }

private:
    fs::path folder;
    ofVideoPlayer movie;
};

TEST(MoviesAtExit, TheExitHandlerClosesThemBeforeTheApplicationsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs a full window and app in a child process; only its exit status and stderr are checked.
    EXPECT_EXIT(
        {
            const fs::path folder = fs::temp_directory_path() / ("movies_at_exit_" + std::to_string(getpid()));
            fs::create_directories(folder);
            testmovie::writeCodedMovie((folder / "coded.mov").string(), movieWidth, movieHeight, movieFrames,
                                       movieRate);
            gltest::holdDisplay();
            ofAppGlutWindow window;
            ofSetupOpenGL(&window, 320, 240, OF_WINDOW);
            ofRunApp(new AppEndingAtOnce(folder));
        },
        testing::ExitedWithCode(0), "movie closed at exit");
}

// --- files that are no movie to play ---

struct BadMovie {
    // Names both the file and the test case.
    const char* name;
    // Creates the file at the given path, or leaves it missing.
    void (*make)(const std::string& path);
    // Text expected inside the single error line.
    const char* reason;
};

void makeNothing(const std::string&) {}
// The temporary ofstream creates a file of zero bytes and closes it at once.
void makeEmpty(const std::string& path) { std::ofstream{path}; }
void makeText(const std::string& path) { std::ofstream{path} << "a list of groceries, not a movie\n"; }
void makeTruncated(const std::string& path) {
    testmovie::writeCodedMovie(path, movieWidth, movieHeight, movieFrames, movieRate);
    // Keeps half of the file.
    testmovie::cutShort(path, 0.5);
}

// Lets gtest print the parameter by its name.
void PrintTo(const BadMovie& movie, std::ostream* out) { *out << movie.name; }

class BadMovieFile : public testing::TestWithParam<BadMovie> {};

TEST_P(BadMovieFile, FailsWithOneLogLineNamingTheFileAndLeavesNoMovie) {
    const fs::path folder = fs::temp_directory_path() / ("bad_movie_test_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / (std::string(GetParam().name) + ".mov")).string();
    GetParam().make(path);

    ofVideoPlayer player;
    // Only the output of loadMovie is captured.
    testing::internal::CaptureStderr();
    const bool loaded = player.loadMovie(path);
    const std::string output = testing::internal::GetCapturedStderr();
    fs::remove_all(folder);

    EXPECT_FALSE(loaded);
    // Exactly one newline, so exactly one log line.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("[error]"), std::string::npos) << output;
    EXPECT_NE(output.find(path), std::string::npos) << output;
    EXPECT_NE(output.find(GetParam().reason), std::string::npos) << output;
    // A failed load leaves the player as empty as one never loaded.
    EXPECT_EQ(player.getWidth(), 0);
    EXPECT_EQ(player.getPixels(), nullptr);
    player.play();
    ManualClock clock;
    // Play after the failed load brings no frame within 0.2 s.
    EXPECT_EQ(pollForFrame(clock, player, 0.2), -1);
}

// Test names come from BadMovie::name.
INSTANTIATE_TEST_SUITE_P(
    Player, BadMovieFile,
    testing::Values(BadMovie{"missing", makeNothing, "No such file"}, BadMovie{"empty", makeEmpty, "empty"},
                    BadMovie{"text", makeText, "not a movie"}, BadMovie{"truncated", makeTruncated, "cut short"}),
    [](const testing::TestParamInfo<BadMovie>& movie) { return std::string(movie.param.name); });

}  // namespace
