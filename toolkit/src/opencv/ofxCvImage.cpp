/*
 * Holds the pixels in cvImage and a GL texture made on first draw. Each writing operation ends
 * with markChanged, and draw re-uploads only when that flag is set, with upload clearing it.
 * setFromPixels and scaleIntoMe check against the allocated size, so allocate comes first; draw
 * skips an empty image.
 */
#include "ofxCvImage.h"

#include <algorithm>
#include <string>

#include <opencv2/imgproc.hpp>

#include "ofLog.h"

ofxCvImage::ofxCvImage(int channelCount) : channels(channelCount) {}

ofxCvImage::~ofxCvImage() {
    // Texture 0 means none was generated, so an image never drawn makes no GL call.
    if (texture != 0) glDeleteTextures(1, &texture);
}

void ofxCvImage::allocate(int w, int h) {
    if (w <= 0 || h <= 0) {
        ofLog(OF_LOG_ERROR, "in allocate, width and height must be positive");
        return;
    }
    // CV_8UC(channels) gives 8-bit pixels with the subclass's channel count.
    cvImage = cv::Mat::zeros(h, w, CV_8UC(channels));
    markChanged();
}

void ofxCvImage::setFromPixels(const unsigned char* pixels, int w, int h) {
    if (pixels == nullptr) {
        ofLog(OF_LOG_ERROR, "in setFromPixels, no pixels given");
        return;
    }
    if (w != cvImage.cols || h != cvImage.rows) {
        ofLog(OF_LOG_ERROR, "in setFromPixels, size mismatch");
        return;
    }
    // the image's own rows are contiguous: allocate made it
    std::copy(pixels, pixels + cvImage.total() * cvImage.elemSize(), cvImage.data);
    markChanged();
}

void ofxCvImage::scaleIntoMe(ofxCvImage& mom, int interpolation) {
    if (mom.cvImage.empty() || cvImage.empty() || mom.cvImage.type() != cvImage.type()) {
        ofLog(OF_LOG_ERROR, "in scaleIntoMe, images need to be allocated and match in channels and depth");
        return;
    }
    if (interpolation < cv::INTER_NEAREST || interpolation > cv::INTER_LANCZOS4) {
        ofLog(OF_LOG_ERROR, "in scaleIntoMe, unknown interpolation " + std::to_string(interpolation));
        return;
    }
    // The destination's own size is the target; mom's size only sets the scale.
    cv::resize(mom.cvImage, cvImage, cvImage.size(), 0, 0, interpolation);
    markChanged();
}

cv::Mat ofxCvImage::getCvImage() { return cvImage; }

void ofxCvImage::blur(int value) {
    if (cvImage.empty()) return;
    if (value < 0) {
        ofLog(OF_LOG_ERROR, "in blur, size must not be negative");
        return;
    }
    // 4 becomes 5, and 0 becomes 1, a blur that leaves the pixels as they are.
    if (value % 2 == 0) ++value;
    cv::blur(cvImage, cvImage, cv::Size(value, value));
    markChanged();
}

void ofxCvImage::draw(float x, float y, float w, float h) {
    if (cvImage.empty()) return;
    if (texture == 0) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Bound first, since upload writes to the bound texture target.
    if (pixelsChanged) upload();

    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + w, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ofxCvImage::upload() {
    const GLenum format = channels == 3 ? GL_RGB : GL_LUMINANCE;
    // Alignment 1 because rows are packed: three colour pixels make 9 bytes, not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), cvImage.cols, cvImage.rows, 0, format,
                 GL_UNSIGNED_BYTE, cvImage.data);
    pixelsChanged = false;
}
