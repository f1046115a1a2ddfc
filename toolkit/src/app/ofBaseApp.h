#pragma once

// Base of an application run by ofRunApp. Every callback has an empty default body.
class ofBaseApp {
public:
    virtual ~ofBaseApp() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}

    virtual void windowResized(int /*w*/, int /*h*/) {}

    virtual void keyPressed(int /*key*/) {}
    virtual void keyReleased(int /*key*/) {}

    virtual void mouseMoved(int /*x*/, int /*y*/) {}
    virtual void mouseDragged(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mousePressed(int /*x*/, int /*y*/, int /*button*/) {}
    virtual void mouseReleased() {}
    virtual void mouseReleased(int /*x*/, int /*y*/, int /*button*/) {}

    virtual void audioReceived(float* /*input*/, int /*bufferSize*/, int /*nChannels*/) {}
    virtual void audioRequested(float* /*output*/, int /*bufferSize*/, int /*nChannels*/) {}

    // Last mouse position seen by the window, in window pixels.
    int mouseX = 0;
    int mouseY = 0;
};
