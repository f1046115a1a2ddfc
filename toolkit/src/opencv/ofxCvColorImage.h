#pragma once

#include "ofxCvImage.h"

// An 8-bit image of three channels, red, green and blue.
class ofxCvColorImage : public ofxCvImage {
public:
    ofxCvColorImage();
};
