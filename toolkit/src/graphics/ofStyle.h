#pragma once

#include "ofColor.h"

// The drawing state the toolkit keeps: current colour, fill mode, line width and blending.
class ofStyle {
public:
    ofColor color;
    bool bFill = true;
    float lineWidth = 1.0f;
    bool blendingEnabled = false;
};
