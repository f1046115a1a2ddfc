#pragma once

// A colour of four floats, each 0 to 255.
class ofColor {
public:
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;
};
