#pragma once

#include <memory>

#include "ofMain.h"
#include "ofxOpenCv.h"

// The application: owns every component and runs the per-frame pipeline.
class testApp : public ofBaseApp {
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

    // Turns the full frame into the contour finder's blobs: shrink, learn, clean the mask, find.
    void analyseFrame();

    ofxCvColorImage fullFrame;
    std::unique_ptr<ofxCvGaussianBGModel> backgroundModel;  // null when it could not be made
    ofxCvGrayscaleImage foregroundMask;
    ofxCvColorImage smallFrame;
    ofxCvContourFinder contourFinder;

    int movieWidth;
    int movieHeight;
    int workWidth;
    int workHeight;
    int scaleFactor;
    int threshold;
    int blur;
};
