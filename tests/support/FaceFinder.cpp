/*
 * Locates the face ball by scanning every pixel for two pupils eyeSpacing apart on one row, then
 * turning the mean position of the left pupils into the ball's centre.
 */
#include "FaceFinder.h"

namespace e2e {

namespace {
constexpr int eyeSpacing = 16;  // 0.8 x radius 20
constexpr int whiteRing = 5;    // between the pupil (radius 4) and the eye's rim (radius 6.7)
constexpr int eyeHeight = 6;    // 0.3 x radius 20 above the centre

bool black(const unsigned char* p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; }
bool white(const unsigned char* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

bool pupilAt(const Image& image, int x, int y) {
    return black(image.at(x, y)) && white(image.at(x - whiteRing, y)) && white(image.at(x + whiteRing, y)) &&
           white(image.at(x, y - whiteRing)) && white(image.at(x, y + whiteRing));
}
}  // namespace

FacePosition findFace(const Image& image) {
    long sumX = 0, sumY = 0, matches = 0;
    for (int y = whiteRing; y < image.height - whiteRing; ++y) {
        // The bounds keep every white probe, whiteRing beyond each pupil, inside the image.
        for (int x = whiteRing; x < image.width - eyeSpacing - whiteRing; ++x) {
            if (pupilAt(image, x, y) && pupilAt(image, x + eyeSpacing, y)) {
                sumX += x;
                sumY += y;
                ++matches;
            }
        }
    }
    FacePosition face;
    if (matches == 0) return face;
    face.found = true;
    // Example: matches at x 100 and 101 on row 50 give x 100.5 + 8 = 108.5 and y 50 + 6 = 56.
    face.x = static_cast<float>(sumX) / matches + eyeSpacing / 2.0f;
    face.y = static_cast<float>(sumY) / matches + eyeHeight;
    return face;
}

}  // namespace e2e
