#pragma once

#include "ofStyle.h"

// Drawing in window pixels with OpenGL. Every call needs a current OpenGL context.

// Background colour the window is cleared to before every draw (components 0 to 255).
void ofBackground(int r, int g, int b);
ofColor ofGetBackground();
// Clears the current buffer to the background colour.
void ofClear();
// Viewport and projection in window pixels: origin at the top left, y down.
void ofSetupScreen(int width, int height);

// Colour setters clamp every component to 0..255; the one- and three-integer forms are opaque.
void ofSetColor(int hexColor);
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
// A copy of the current style.
ofStyle ofGetStyle();

void ofFill();
void ofNoFill();
void ofSetLineWidth(float width);

void ofEnableAlphaBlending();
void ofDisableAlphaBlending();

// Filled or outlined by the current fill mode.
void ofCircle(float x, float y, float radius);
void ofRect(float x, float y, float w, float h);

// A polygon given vertex by vertex; filled shapes may be concave or self-touching.
void ofBeginShape();
void ofVertex(float x, float y);
void ofEndShape(bool close = false);
