#pragma once

#include <memory>

#include "happyFace.h"
#include "ofMain.h"
#include "ofxBox2d.h"
#include "ofxCvBlobListener.h"
#include "ofxCvBlobTracker.h"
#include "ofxOpenCv.h"

// The application: owns every component and runs the per-frame pipeline.
class testApp : public ofBaseApp, public ofxCvBlobListener {
public:
    void setup() override;
    void update() override;
    void draw() override;

    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    using ofBaseApp::mouseReleased;
    void mouseReleased(int x, int y, int button) override;
    void windowResized(int w, int h) override;

    // The tracker's events have no effect on the scene.
    void blobOn(int x, int y, int id, int order) override;
    void blobMoved(int x, int y, int id, int order) override;
    void blobOff(int x, int y, int id, int order) override;

    // Turns the full frame into the contour finder's blobs: shrink, learn, clean the mask, find.
    void analyseFrame();

    ofxCvBlobTracker tracker;
    ofxBox2d box2d;
    b2World* world = nullptr;
    happyFace ball;
    ofVideoPlayer movie;
    ofxCvColorImage fullFrame;
    std::unique_ptr<ofxCvGaussianBGModel> backgroundModel;  // null when it could not be made
    ofxCvGrayscaleImage foregroundMask;
    ofxCvColorImage smallFrame;
    ofxCvContourFinder contourFinder;

    int movieWidth;
    int movieHeight;
    int workWidth;
    int workHeight;
    int scaleFactor;  // analysis pixels to window pixels
    int threshold;
    int blur;
};
