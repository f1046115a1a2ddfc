#pragma once

#include "ProgramUnderTest.h"

namespace e2e {

struct FacePosition {
    bool found = false;
    float x = 0.0f;  // the ball's centre, in window pixels
    float y = 0.0f;
};

// Finds the face ball of radius 20 in a screenshot by its eyes: two black pupils 16 pixels
// apart, each inside a white eye with a black rim, 6 pixels above the ball's centre.
FacePosition findFace(const Image& image);

}  // namespace e2e
