#pragma once

#include <GL/gl.h>

#include <opencv2/core.hpp>

// An 8-bit image held in a cv::Mat, with a GL texture for drawing. Allocated images start
// all zero. Every operation that writes the pixels marks them changed, so that the next
// draw uploads them; writes through getCvImage() are not seen until then.
class ofxCvImage {
public:
    ofxCvImage(const ofxCvImage&) = delete;
    ofxCvImage& operator=(const ofxCvImage&) = delete;

    void allocate(int w, int h);
    // Copies w x h pixels, rows top down without padding; refuses any size but its own.
    void setFromPixels(const unsigned char* pixels, int w, int h);
    // Resizes mom into this image's size (OpenCV's interpolation codes; 0 nearest neighbour).
    void scaleIntoMe(ofxCvImage& mom, int interpolation);
    // The image's pixels, shared: writing to the returned matrix writes to the image.
    cv::Mat getCvImage();
    // Box blur; an even size is raised by one.
    void blur(int value);
    // Drawn in the current colour, which multiplies the pixels: white shows them as they are.
    void draw(float x, float y, float w, float h);

protected:
    explicit ofxCvImage(int channelCount);
    ~ofxCvImage();

    void markChanged() { pixelsChanged = true; }

    cv::Mat cvImage;

private:
    void upload();

    int channels;
    bool pixelsChanged = false;
    GLuint texture = 0;
};
