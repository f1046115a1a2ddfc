/*
 * Builds the three-channel image by handing 3 to the base.
 */
#include "ofxCvColorImage.h"

ofxCvColorImage::ofxCvColorImage() : ofxCvImage(3) {}
