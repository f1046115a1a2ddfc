#include "ofVideoPlayer.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio/registry.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ofLog.h"
#include "ofUtils.h"

namespace {
// Frame rate assumed for a movie that states none.
constexpr double fallbackFramesPerSecond = 25.0;
// Longest stall whose frames are skipped rather than the clock restarted, in seconds.
constexpr double longestCatchUp = 1.0;

// Players live as members of longer-lived objects; the list itself is never destroyed
// so that the exit handler can still walk it after static destruction has begun.
std::vector<ofVideoPlayer*>& allPlayers() {
    static auto* players = new std::vector<ofVideoPlayer*>;
    return *players;
}

// The decoder writes its own complaints to standard error; the player reports failures
// itself, in one line. A level the user has set is left alone.
void quietDecoder() { setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0); }
}  // namespace

ofVideoPlayer::ofVideoPlayer() { allPlayers().push_back(this); }

ofVideoPlayer::~ofVideoPlayer() {
    close();
    auto& players = allPlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

void ofVideoPlayer::closeAll() {
    for (ofVideoPlayer* player : allPlayers()) player->close();
}

bool ofVideoPlayer::loadMovie(std::string name) {
    if (!cv::videoio_registry::hasBackend(cv::CAP_FFMPEG)) {
        ofLog(OF_LOG_FATAL_ERROR, "cannot play movies: OpenCV's video input has no FFmpeg back end");
        std::exit(1);
    }
    close();
    path = ofToDataPath(name);

    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return fail(error.message());
    if (size == 0) return fail("the file is empty");
    if (!openFile()) return fail("not a movie the decoder can open (or damaged, or cut short)");
    if (!nextFrame(true)) return fail("no frame of it can be decoded");

    framesPerSecond = capture.get(cv::CAP_PROP_FPS);
    if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0.0) framesPerSecond = fallbackFramesPerSecond;
    firstFramePending = true;
    return true;
}

bool ofVideoPlayer::fail(const std::string& reason) {
    ofLog(OF_LOG_ERROR, "cannot load movie \"" + path + "\": " + reason);
    close();
    return false;
}

bool ofVideoPlayer::openFile() {
    quietDecoder();
    capture.release();
    return capture.open(path, cv::CAP_FFMPEG);
}

void ofVideoPlayer::close() {
    capture.release();
    decoded.release();
    pixels.release();
    framesPerSecond = 0.0;
    playing = false;
    frameNew = false;
    firstFramePending = false;
    framesDelivered = 0;
}

void ofVideoPlayer::play() {
    if (pixels.empty() || playing) return;
    playing = true;
    playStart = ofClock::current().now();
    framesDelivered = 0;
}

void ofVideoPlayer::setVolume(int newVolume) { volume = newVolume; }

void ofVideoPlayer::idleMovie() {
    frameNew = false;
    if (!playing) return;

    const ofClock::time_point now = ofClock::current().now();
    const double elapsed = std::chrono::duration<double>(now - playStart).count();
    // frame k of the playback is due k / fps seconds after play()
    const long due = static_cast<long>(elapsed * framesPerSecond) + 1;
    long behind = due - framesDelivered;
    if (behind <= 0) return;
    if (behind > static_cast<long>(longestCatchUp * framesPerSecond) + 1) {
        playStart = now - std::chrono::duration_cast<ofClock::duration>(
                              std::chrono::duration<double>(framesDelivered / framesPerSecond));
        behind = 1;
    }

    for (long skipped = 1; skipped < behind && playing; ++skipped) advance(false);
    frameNew = playing && advance(true);
    framesDelivered += behind;
}

bool ofVideoPlayer::advance(bool keepFrame) {
    if (firstFramePending) {
        firstFramePending = false;
        return true;
    }
    if (nextFrame(keepFrame)) return true;
    // the end of the movie, or a frame that does not decode: start again from the top
    if (openFile() && nextFrame(keepFrame)) return true;
    // nothing decodes any more: keep the last frame and stop
    playing = false;
    return false;
}

bool ofVideoPlayer::nextFrame(bool keepFrame) {
    if (!keepFrame) return capture.grab();
    if (!capture.read(decoded) || decoded.empty()) return false;
    cv::cvtColor(decoded, pixels, cv::COLOR_BGR2RGB);
    return true;
}

bool ofVideoPlayer::isFrameNew() { return frameNew; }

int ofVideoPlayer::getWidth() { return pixels.cols; }

int ofVideoPlayer::getHeight() { return pixels.rows; }

unsigned char* ofVideoPlayer::getPixels() { return pixels.empty() ? nullptr : pixels.data; }
