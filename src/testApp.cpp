#include "testApp.h"

void testApp::setup() {
    ofBackground(255, 255, 255);
    box2d.setup();
    world = box2d.world;
    box2d.setFrameRate(60);
    box2d.setBounds(20, 20, ofGetWidth() - 40, ofGetHeight() - 40, false);
    ball.createShape(world, 100, 100, 20, false);
    box2d.registerGrabbing();
    scaleFactor = 4;
    tracker.setListener(this);
    tracker.world = world;
    tracker.scaleFactor = scaleFactor;

    movie.loadMovie("city02BIG.mov");
    movie.play();
    movie.setVolume(0);
}

void testApp::update() {
    movie.idleMovie();
    box2d.update();
}

void testApp::draw() {
    ofSetLineWidth(3);
    ofSetColor(0xFFFFFF);

    // The echo: filled blobs of the 21st analysed frame back.
    tracker.alphaNewest = 100;
    tracker.alphaOldest = 100;
    tracker.trailColour = 0xFFFFFF;
    tracker.fillTrails = true;
    tracker.drawHistory(-20, 0, 0);

    // The outlines of the last twenty analysed frames, fading toward the present.
    ofSetLineWidth(1);
    tracker.alphaNewest = -127;
    tracker.alphaOldest = 50;
    tracker.fillTrails = false;
    tracker.drawHistory(20, 0, 0);

    tracker.createStrips(0, 0);

    const int red = static_cast<int>(ofRandom(50, 255));
    const int green = static_cast<int>(ofRandom(50, 255));
    const int blue = static_cast<int>(ofRandom(50, 255));
    ball.setColour(red, green, blue, 127);
    ball.draw();
}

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
