#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <string>

#include "ofClock.h"

// Plays a movie file, silent and looping, at the movie's own frame rate. The main loop
// polls it with idleMovie(); a frame is decoded only when its time has come.
//
// Pixels are 8-bit RGB, rows top down, exactly 3 x width bytes per row. Right after
// loadMovie they hold the movie's first frame (decoded to prove the file plays), and
// isFrameNew() stays false until play() has delivered that frame. Without a movie
// getPixels() is null and the size is 0 by 0.
class ofVideoPlayer {
public:
    ofVideoPlayer();
    ~ofVideoPlayer();
    ofVideoPlayer(const ofVideoPlayer&) = delete;
    ofVideoPlayer& operator=(const ofVideoPlayer&) = delete;

    // A relative name is looked up in the data folder. False, with one error line naming
    // the file and the reason, when the file is missing, empty or gives no frame. Without
    // a movie decoder at all the process ends, with its own message.
    bool loadMovie(std::string name);
    void close();

    // Starts looping playback from the first frame; does nothing without a movie.
    void play();
    // The movie plays without sound; the value is only kept.
    void setVolume(int volume);

    // Advances the movie to the frame its clock has reached. Frames that fell due while
    // the caller was busy are skipped, up to a second's worth; after a longer stall the
    // clock restarts from the frame shown.
    void idleMovie();
    // True when the last idleMovie() brought a new frame.
    bool isFrameNew();

    int getWidth();
    int getHeight();
    unsigned char* getPixels();

    // Closes every player; the toolkit calls it at exit.
    static void closeAll();

private:
    bool fail(const std::string& reason);
    bool openFile();
    bool advance(bool keepFrame);
    bool nextFrame(bool keepFrame);

    std::string path;
    cv::VideoCapture capture;
    cv::Mat decoded;  // BGR, as the decoder gives it
    cv::Mat pixels;   // RGB, handed out by getPixels
    double framesPerSecond = 0.0;
    int volume = 255;

    bool playing = false;
    bool frameNew = false;
    bool firstFramePending = false;  // pixels hold the first frame, not yet delivered
    ofClock::time_point playStart;
    long framesDelivered = 0;  // since play(), skipped frames included
};
