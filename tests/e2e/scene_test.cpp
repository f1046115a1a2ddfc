#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "FaceFinder.h"
#include "ProgramUnderTest.h"
#include "ShownFrames.h"
#include "StreetTruth.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int movieWidth = 720;
constexpr int movieHeight = 576;
constexpr int windowHeight = 616;
constexpr int moviePerSecond = 25;
const cv::Rect picture(0, 0, movieWidth, movieHeight);

// The echo shows the 21st analysed frame back, the visible outlines the 20th to the 14th.
constexpr int echoBack = 21;
constexpr int oldestOutlineBack = 20;
constexpr int newestVisibleOutlineBack = 14;
// On a busy machine the player skips the movie frames that fell due while the program was
// busy, so that "n analysed frames back" lies further back in the movie. How far, the echo
// tells: it is searched for up to this many movie frames back.
constexpr int farthestEchoBack = 150;
// Analysed frames back whose objects may have left a trail or a blob ("the recent paths"):
// the model takes a while to learn the street where an object stood.
constexpr int recentAnalysedFrames = 40;
// Frames by which a blob may trail its object: where an object has just started moving, the
// model still takes part of it for background.
constexpr int blobLagFrames = 5;

// The analysed blobs are the objects' outlines on a quarter-size mask, grown by its blur and
// scaled up by 4, so they reach up to about 8 pixels beyond the true boxes.
constexpr int pathMargin = 16;
constexpr int edgeHalfWidth = 10;
constexpr int echoInset = 10;

// How far toward white a pixel of the echo is: white at alpha 100 over the frame. The range
// allows for the blending's rounding and for outlines too faint to be found as lines.
constexpr float echoShare = 100.0f / 255.0f;
constexpr float echoShareTolerance = 0.07f;
// Most of an echo region lies inside the blob; its rounded corners and a wrong guess of
// the skipped frames cost the rest.
constexpr double echoLitShare = 0.8;
constexpr int echoRegionMinimum = 500;  // pixels: smaller regions are not judged
// A one-pixel line at alpha 26 lightens by 0.10 of the way to white, over the echo by 0.06.
constexpr float lineStep = 0.05f;
// Line pixels an object's visible outlines must show: a fraction of one outline's length.
constexpr int outlinePixelsMinimum = 100;
// Lines that the newer, transparent outlines may show: none, beyond stray corners.
constexpr double newerLineShare = 0.02;

// Moments to look at, in movie frames from the first: objects are on the move, long after
// they started moving at frame 90, so the tracker's history is full. Around frame 280 they
// are not: one waits, another is only half in the picture.
const std::vector<int> momentsToLookAt = {172, 197, 222, 247, 307, 327};
// The screenshot judged for a moment shows a frame this close to it.
constexpr int momentTolerance = 6;
// Screenshots are taken from this many frames before the first moment to as many after the
// last, by the time since the first frame: how far the frames shown are from that time
// depends on how fast the program started.
constexpr int captureMargin = 40;

cv::Rect grown(const cv::Rect& box, int by) {
    return cv::Rect(box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by);
}

cv::Mat emptyMask(int height = movieHeight) { return cv::Mat::zeros(height, movieWidth, CV_8U); }

void addBox(cv::Mat& mask, const cv::Rect& box, int margin) {
    const cv::Rect area = grown(box, margin) & cv::Rect(0, 0, mask.cols, mask.rows);
    if (!area.empty()) mask(area).setTo(255);
}

void addEdges(cv::Mat& mask, const cv::Rect& box, int halfWidth) {
    cv::Mat band = emptyMask();
    addBox(band, box, halfWidth);
    const cv::Rect inner = grown(box, -halfWidth) & picture;
    if (!inner.empty()) band(inner).setTo(0);
    mask |= band;
}

// The objects' boxes, grown by a margin, over the frames newest to oldest back from f.
cv::Mat pathsOf(const e2e::StreetTruth& truth, int f, int newest, int oldest, int margin) {
    cv::Mat mask = emptyMask();
    for (int k = newest; k <= oldest; ++k) {
        for (const auto& s : truth.at(f - k)) addBox(mask, s.box, margin);
    }
    return mask;
}

// Bands along the edges of the boxes of every object (or of one) over those frames.
cv::Mat edgesOf(const e2e::StreetTruth& truth, int f, int newest, int oldest, int object = -1) {
    cv::Mat mask = emptyMask();
    for (int k = newest; k <= oldest; ++k) {
        for (const auto& s : truth.at(f - k)) {
            if (object < 0 || s.object == object) addEdges(mask, s.box, edgeHalfWidth);
        }
    }
    return mask;
}

const e2e::StreetTruth::Sighting* find(const std::vector<e2e::StreetTruth::Sighting>& seen, int object) {
    for (const auto& s : seen) {
        if (s.object == object) return &s;
    }
    return nullptr;
}

struct Look {
    e2e::Image shot;
    e2e::FacePosition face;
};

// What one screenshot is compared with: the movie frame it shows and the true paths.
class ShownScene {
public:
    ShownScene(const Look& seen, const e2e::ShownFrame& shown, const e2e::StreetTruth& paths)
        : look(seen), frame(shown.rgb), f(shown.index), truth(paths), ball(emptyMask(windowHeight)) {
        // radius 20, and a little for the rim's smoothing and the eye finder's rounding
        cv::circle(ball, cv::Point(cvRound(look.face.x), cvRound(look.face.y)), 26, 255, cv::FILLED);
        ballInMovie = ball(picture);
        share = lightening();
        lines = linePixels();
        now = pathsOf(truth, f, 0, 0, pathMargin);
        cv::dilate(lines, nearLines, cv::Mat::ones(3, 3, CV_8U));
    }

    // Pixels off the paths of the last `recent` movie frames and off the ball that differ from
    // the frame by more than one level in a channel (the frame is drawn unscaled and opaque,
    // so they should be none).
    int changedOffThePaths(int recent) const {
        const cv::Mat paths = pathsOf(truth, f, 0, recent, pathMargin);
        int changed = 0;
        for (int y = 0; y < movieHeight; ++y) {
            for (int x = 0; x < movieWidth; ++x) {
                if (paths.at<uchar>(y, x) || ballInMovie.at<uchar>(y, x)) continue;
                const uchar* s = look.shot.at(x, y);
                const uchar* m = frame.ptr<uchar>(y) + 3 * x;
                if (std::abs(s[0] - m[0]) > 1 || std::abs(s[1] - m[1]) > 1 || std::abs(s[2] - m[2]) > 1) ++changed;
            }
        }
        return changed;
    }

    int nonWhiteBelowTheMovieOffTheBall() const {
        int count = 0;
        for (int y = movieHeight; y < windowHeight; ++y) {
            for (int x = 0; x < movieWidth; ++x) {
                const uchar* p = look.shot.at(x, y);
                if (!ball.at<uchar>(y, x) && (p[0] != 255 || p[1] != 255 || p[2] != 255)) ++count;
            }
        }
        return count;
    }

    struct Echo {
        int object;
        int judged = 0;  // pixels of its region
        int lit = 0;     // of them, lightened as the echo is
    };

    // Where the objects wholly in the picture were `back` movie frames ago (one partly out of
    // it may be too small to be found), minus where objects are now, the ball and the
    // outlines: how many pixels show the echo's lightening.
    std::vector<Echo> echoesAt(int back) const {
        std::vector<Echo> echoes;
        for (const auto& s : truth.at(f - back)) {
            if (!s.inside) continue;
            Echo echo{s.object};
            const cv::Rect inner = grown(s.box, -echoInset) & picture;
            for (int y = inner.y; y < inner.br().y; ++y) {
                for (int x = inner.x; x < inner.br().x; ++x) {
                    const float v = share.at<float>(y, x);
                    if (now.at<uchar>(y, x) || ballInMovie.at<uchar>(y, x) || nearLines.at<uchar>(y, x) || std::isnan(v)) {
                        continue;
                    }
                    ++echo.judged;
                    if (std::abs(v - echoShare) <= echoShareTolerance) ++echo.lit;
                }
            }
            if (echo.judged >= echoRegionMinimum) echoes.push_back(echo);
        }
        return echoes;
    }

    // Line pixels along the edges of the objects' boxes from `newest` to `oldest` frames back.
    int linesAlong(const cv::Mat& edges) const { return cv::countNonZero(lines & edges & ~ballInMovie); }

    int frameIndex() const { return f; }

private:
    // Per pixel of the movie area: how far the screenshot lies from the frame toward white
    // (0: the frame's colour, 1: white); NaN where the frame is too bright to tell.
    cv::Mat lightening() const {
        cv::Mat result(movieHeight, movieWidth, CV_32F);
        for (int y = 0; y < movieHeight; ++y) {
            const uchar* m = frame.ptr<uchar>(y);
            for (int x = 0; x < movieWidth; ++x) {
                const uchar* s = look.shot.at(x, y);
                const int room = 765 - m[3 * x] - m[3 * x + 1] - m[3 * x + 2];
                const int gain = s[0] + s[1] + s[2] - m[3 * x] - m[3 * x + 1] - m[3 * x + 2];
                // with 90 levels of room the rounding of three channels moves the share by 0.017 at most
                result.at<float>(y, x) = room < 90 ? NAN : static_cast<float>(gain) / room;
            }
        }
        return result;
    }

    // Pixels of one-pixel lines: lighter than both neighbours across them, in x or in y.
    cv::Mat linePixels() const {
        cv::Mat mask = emptyMask();
        const auto ridge = [](float before, float v, float after) {
            return !std::isnan(before) && !std::isnan(v) && !std::isnan(after) && v - std::max(before, after) >= lineStep;
        };
        for (int y = 1; y < movieHeight - 1; ++y) {
            for (int x = 1; x < movieWidth - 1; ++x) {
                const float v = share.at<float>(y, x);
                if (ridge(share.at<float>(y, x - 1), v, share.at<float>(y, x + 1)) ||
                    ridge(share.at<float>(y - 1, x), v, share.at<float>(y + 1, x))) {
                    mask.at<uchar>(y, x) = 255;
                }
            }
        }
        return mask;
    }

    const Look& look;
    const cv::Mat& frame;
    const int f;
    const e2e::StreetTruth& truth;
    cv::Mat ball;
    cv::Mat ballInMovie;
    cv::Mat share;
    cv::Mat lines;
    cv::Mat now;        // where the objects are now
    cv::Mat nearLines;  // the line pixels and their neighbours
};

// How many movie frames back the echo shows: the lag, from the 21st frame back on, at which
// the echo fits best, with the objects' echoes of that frame.
struct EchoFit {
    int back = echoBack;
    std::vector<ShownScene::Echo> echoes;
};

EchoFit fitEcho(const ShownScene& scene) {
    EchoFit best;
    double bestShare = -1.0;
    for (int back = echoBack; back <= farthestEchoBack; ++back) {
        const std::vector<ShownScene::Echo> echoes = scene.echoesAt(back);
        long judged = 0, lit = 0;
        for (const auto& e : echoes) {
            judged += e.judged;
            lit += e.lit;
        }
        const double litShare = judged == 0 ? 0.0 : static_cast<double>(lit) / judged;
        if (litShare > bestShare) {
            bestShare = litShare;
            best.echoes = echoes;
            best.back = back;
        }
    }
    return best;
}

void checkEcho(const EchoFit& echo) {
    ASSERT_FALSE(echo.echoes.empty()) << "no object's echo to judge";
    for (const auto& e : echo.echoes) {
        EXPECT_GE(static_cast<double>(e.lit) / e.judged, echoLitShare)
            << "object " << e.object << " " << echo.back << " frames back: " << e.lit << " of " << e.judged
            << " pixels lightened as the echo";
    }
}

// The outlines of the 20th to the 14th analysed frame back lie between the 14th movie frame
// back and the echo's, and their blobs may trail the objects a little.
void checkOutlines(const ShownScene& scene, const e2e::StreetTruth& truth, int echoBackInMovie) {
    const int f = scene.frameIndex();
    const int oldest = echoBackInMovie + blobLagFrames;
    int judged = 0;
    for (const auto& then : truth.at(f - oldestOutlineBack)) {
        const auto* later = find(truth.at(f - newestVisibleOutlineBack), then.object);
        if (!then.inside || later == nullptr || !later->inside) continue;
        ++judged;
        EXPECT_GE(scene.linesAlong(edgesOf(truth, f, newestVisibleOutlineBack, oldest, then.object)),
                  outlinePixelsMinimum)
            << "object " << then.object << ": its outlines 14 to 20 frames back";
    }
    EXPECT_GT(judged, 0) << "no object wholly in the picture 14 to 20 frames back";

    // The older outlines lie along the older edges, or inside the older boxes where the model
    // has taken part of an object that stood still for background.
    const cv::Mat older = edgesOf(truth, f, newestVisibleOutlineBack, oldest);
    const cv::Mat newerOnly =
        edgesOf(truth, f, 1, newestVisibleOutlineBack - 1) & ~pathsOf(truth, f, newestVisibleOutlineBack, oldest, pathMargin);
    const int olderLines = scene.linesAlong(older);
    EXPECT_LE(scene.linesAlong(newerOnly), newerLineShare * olderLines)
        << "lines along the paths of 1 to 13 frames back, away from the older ones (" << olderLines
        << " along those)";
}

// At least one object in the picture has moved far over the last 20 frames.
bool objectsMoving(const e2e::StreetTruth& truth, int f) {
    for (const auto& now : truth.at(f)) {
        const auto* then = find(truth.at(f - oldestOutlineBack), now.object);
        if (now.inside && then != nullptr && std::abs(now.box.x - then->box.x) + std::abs(now.box.y - then->box.y) >= 40) {
            return true;
        }
    }
    return false;
}

TEST(Scene, ShowsTheMovieWithAnEchoAndOutlinesAlongTheObjectsTruePathsOnly) {
    e2e::ProgramUnderTest program("scene_test.log");
    ASSERT_NE(program.waitForWindow(120), 0ul) << program.log();
    ASSERT_TRUE(program.waitForTitlePrefix("FPS: ", 30)) << program.log();
    const auto firstFrame = Clock::now();
    // however slowly the program runs, its history holds the frames the trails are drawn from
    ASSERT_TRUE(program.waitForTitleSets(recentAnalysedFrames, 120)) << "analysed frames";

    // Screenshots from well before the first moment to well after the last: which frame each
    // shows is found once the program has ended, so that finding it cannot slow the program
    // down, and those that show the moments are judged.
    const auto frameNumberNow = [&firstFrame] {
        return std::chrono::duration<double>(Clock::now() - firstFrame).count() * moviePerSecond;
    };
    std::vector<e2e::Image> shots;
    while (frameNumberNow() < momentsToLookAt.front() - captureMargin) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (frameNumberNow() < momentsToLookAt.back() + captureMargin) {
        shots.push_back(program.screenshot());
        ASSERT_EQ(shots.back().width, movieWidth);
        ASSERT_EQ(shots.back().height, windowHeight);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    ASSERT_TRUE(program.running()) << program.log();
    program.key("Escape");
    EXPECT_EQ(program.waitForExit(10), 0) << program.log();

    const e2e::MovieFrames movie = e2e::findShownFrames(std::string(PROJECT_ROOT) + "/data/city02BIG.mov", shots);
    ASSERT_GT(movie.count, 0);
    const e2e::StreetTruth truth(std::string(PROJECT_ROOT) + "/data/city02BIG.truth.csv", movie.count);

    std::vector<Look> looks;
    std::vector<e2e::ShownFrame> shownAtMoments;
    for (const int moment : momentsToLookAt) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < shots.size(); ++i) {
            if (std::abs(movie.shown[i].index - moment) < std::abs(movie.shown[nearest].index - moment)) nearest = i;
        }
        ASSERT_LE(std::abs(movie.shown[nearest].index - moment), momentTolerance)
            << "no screenshot showed a frame near " << moment << "; the nearest showed " << movie.shown[nearest].index;
        looks.push_back(Look{shots[nearest], e2e::findFace(shots[nearest])});
        shownAtMoments.push_back(movie.shown[nearest]);
    }

    for (std::size_t i = 0; i < looks.size(); ++i) {
        const e2e::ShownFrame& shown = shownAtMoments[i];
        SCOPED_TRACE("screenshot " + std::to_string(i) + ", movie frame " + std::to_string(shown.index));
        const bool failedBefore = HasFailure();
        // the trails and the ball cover only a small part of the movie
        EXPECT_GT(shown.agreement, 0.8);
        EXPECT_GT(shown.agreement, shown.runnerUp);
        EXPECT_TRUE(looks[i].face.found) << "the ball";
        EXPECT_TRUE(objectsMoving(truth, shown.index)) << "a moment with objects on the move";

        const ShownScene scene(looks[i], shown, truth);
        const EchoFit echo = fitEcho(scene);
        const int recent = std::max(recentAnalysedFrames, echo.back * recentAnalysedFrames / echoBack);
        EXPECT_EQ(scene.changedOffThePaths(recent), 0)
            << "the movie, unchanged where no object has been in the last " << recent << " frames";
        EXPECT_EQ(scene.nonWhiteBelowTheMovieOffTheBall(), 0) << "the white band below the movie";
        checkEcho(echo);
        checkOutlines(scene, truth, echo.back);
        if (HasFailure() && !failedBefore) looks[i].shot.savePpm("scene_test_" + std::to_string(i) + ".ppm");
    }
}

}  // namespace
