/*
 * Argument records for the core events, and the hub of those events that the window fires.
 */
#pragma once

#include "ofEvent.h"

class ofEventArgs {};

class ofKeyEventArgs : public ofEventArgs {
public:
    int key = 0;
};

class ofMouseEventArgs : public ofEventArgs {
public:
    int x = 0;
    int y = 0;
    // For mouseMoved this is always 0; for mouseDragged it is the last button pressed.
    int button = 0;
};

// The toolkit's event hub: life-cycle, key and mouse events.
class ofCoreEvents {
public:
    // setup and update fire once in startApp, after the application's own setup and update.
    ofEvent<ofEventArgs> setup;
    ofEvent<ofEventArgs> update;
    ofEvent<ofEventArgs> draw;
    ofEvent<ofEventArgs> exit;

    ofEvent<ofKeyEventArgs> keyPressed;
    ofEvent<ofKeyEventArgs> keyReleased;

    ofEvent<ofMouseEventArgs> mouseMoved;
    ofEvent<ofMouseEventArgs> mouseDragged;
    ofEvent<ofMouseEventArgs> mousePressed;
    ofEvent<ofMouseEventArgs> mouseReleased;
};

extern ofCoreEvents ofEvents;
