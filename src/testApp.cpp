#include "testApp.h"

void testApp::setup() {
    ofBackground(255, 255, 255);

    movie.loadMovie("city02BIG.mov");
    movie.play();
    movie.setVolume(0);
}

void testApp::update() { movie.idleMovie(); }

void testApp::draw() {}

void testApp::keyPressed(int) {}

void testApp::keyReleased(int) {}

void testApp::mouseMoved(int, int) {}

void testApp::mouseDragged(int, int, int) {}

void testApp::mousePressed(int, int, int) {}

void testApp::mouseReleased(int, int, int) {}

void testApp::windowResized(int, int) {}
