#pragma once

// The toolkit's OpenCV layer in one include.
#include "ofxCvBlob.h"
#include "ofxCvColorImage.h"
#include "ofxCvContourFinder.h"
#include "ofxCvGaussianBGModel.h"
#include "ofxCvGaussianBGModelParams.h"
#include "ofxCvGrayscaleImage.h"
#include "ofxCvImage.h"
