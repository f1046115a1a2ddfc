#include "testApp.h"

#include <cstdio>
#include <string>

void testApp::setup() {
    ofBackground(255, 255, 255);
    box2d.setup();
    world = box2d.world;
    box2d.setFrameRate(60);
    box2d.setBounds(20, 20, ofGetWidth() - 40, ofGetHeight() - 40, false);
    ball.createShape(world, 100, 100, 20, false);
    box2d.registerGrabbing();

    movieWidth = 720;
    movieHeight = 576;
    scaleFactor = 4;
    workWidth = 180;
    workHeight = 144;

    tracker.setListener(this);
    tracker.world = world;
    tracker.scaleFactor = scaleFactor;

    const std::string movieName = "city02BIG.mov";
    movie.loadMovie(movieName);
    movie.play();
    movie.setVolume(0);
    // update shows and analyses only frames of the analysis's size: tell once why a movie of
    // another size leaves the window without a picture
    if (movie.getPixels() != nullptr && (movie.getWidth() != movieWidth || movie.getHeight() != movieHeight)) {
        ofLog(OF_LOG_WARNING, "movie \"" + ofToDataPath(movieName) + "\" is " + std::to_string(movie.getWidth()) + "x" +
                                  std::to_string(movie.getHeight()) + ": frames must be " + std::to_string(movieWidth) +
                                  "x" + std::to_string(movieHeight) + ", so none are shown or analysed");
    }

    fullFrame.allocate(movieWidth, movieHeight);
    smallFrame.allocate(workWidth, workHeight);
    // window 500 frames, 5 Gaussians, background threshold 0.7, 3.5 standard deviations,
    // minimum area 15, initial weight 0.05, initial variance 30
    const ofxCvGaussianBGModelParams record{500, 5, 0.7, 3.5, 15.0, 0.05, 30.0};
    backgroundModel = ofxCvGaussianBGModel::create(smallFrame.getCvImage(), &record);
    foregroundMask.allocate(workWidth, workHeight);

    blur = 2;
    threshold = 80;
}

void testApp::update() {
    movie.idleMovie();
    if (movie.isFrameNew()) {
        char title[255];
        std::snprintf(title, sizeof title, "FPS: %.1f | Threshold: %d | Blur: %d", ofGetFrameRate(), threshold, blur);
        ofSetWindowTitle(title);
        // a movie of another size is not copied: the analysis runs on the last good frame
        if (movie.getWidth() == movieWidth && movie.getHeight() == movieHeight) {
            fullFrame.setFromPixels(movie.getPixels(), movieWidth, movieHeight);
        }
        analyseFrame();
        tracker.trackBlobs(contourFinder.blobs);
    }
    box2d.update();
}

void testApp::analyseFrame() {
    smallFrame.scaleIntoMe(fullFrame, 0);
    if (backgroundModel) {
        backgroundModel->update(smallFrame.getCvImage());
        foregroundMask = backgroundModel->getForeground();
    }
    foregroundMask.blur(blur);
    foregroundMask.threshold(threshold, false);
    contourFinder.findContours(foregroundMask, 200, workWidth * workHeight / 10, 10, false, true);
}

void testApp::draw() {
    fullFrame.draw(0, 0, static_cast<float>(movieWidth), static_cast<float>(movieHeight));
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
