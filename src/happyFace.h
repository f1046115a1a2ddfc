#pragma once

#include "ofxBox2dCircle.h"

// The ball, drawn upright as a face: a disc in the ball's colour with an opaque rim, two
// white eyes with black rims and black pupils.
class happyFace : public ofxBox2dCircle {
public:
    void draw() override;
};
