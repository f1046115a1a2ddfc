#include "testApp.h"

void testApp::setup() {
    ofBackground(255, 255, 255);
    scaleFactor = 4;
    tracker.setListener(this);
    tracker.scaleFactor = scaleFactor;
}

void testApp::update() {}

void testApp::draw() {}

void testApp::keyPressed(int) {}

void testApp::keyReleased(int) {}

void testApp::mouseMoved(int, int) {}

void testApp::mouseDragged(int, int, int) {}

void testApp::mousePressed(int, int, int) {}

void testApp::mouseReleased(int, int, int) {}

void testApp::windowResized(int, int) {}

void testApp::blobOn(int, int, int, int) {}

void testApp::blobMoved(int, int, int, int) {}

void testApp::blobOff(int, int, int, int) {}
