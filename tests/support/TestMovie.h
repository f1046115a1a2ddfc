#pragma once

#include <string>

// Small movies that tests write themselves, whose frames say which frame they are.
namespace testmovie {

// Frame k of a coded movie: the top half red (220, code, 30), the bottom half blue
// (30, code, 220), with 90 added to blue in the right half; code = 16 + 24 k. At most
// ten frames can be told apart.
int codeOfFrame(int frame);
constexpr int maxCodedFrames = 10;

// Writes a coded movie; the container follows the extension (".mov": MPEG-4 in
// QuickTime; ".avi": Motion JPEG, whose frames decode up to where a cut file ends).
void writeCodedMovie(const std::string& path, int width, int height, int frames, double framesPerSecond);
// Writes a movie whose frames are all frame 0 of a coded movie: nothing in it moves.
void writeStillMovie(const std::string& path, int width, int height, int frames, double framesPerSecond);

// The frame number that an RGB picture (rows top down) codes, or -1.
int frameOf(const unsigned char* rgb, int width, int height);

// Keeps the given share of a file's bytes, from its start.
void cutShort(const std::string& path, double keptShare);

}  // namespace testmovie
