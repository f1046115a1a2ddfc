#pragma once

#include "ofMain.h"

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

    ofVideoPlayer movie;
};
