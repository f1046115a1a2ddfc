#pragma once

// Everything an application of the toolkit needs, in one include.
#include <GL/gl.h>

#include "ofAppGlutWindow.h"
#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofClock.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofPoint.h"
#include "ofRectangle.h"
#include "ofUtils.h"
#include "ofVideoPlayer.h"
