/*
 * destroyShape removes the body once and then does nothing; the destructor calls this class's own
 * version.
 */
#include "ofxBox2dBaseShape.h"

ofxBox2dBaseShape::~ofxBox2dBaseShape() { ofxBox2dBaseShape::destroyShape(); }

void ofxBox2dBaseShape::destroyShape() {
    if (body == nullptr) return;
    world->DestroyBody(body);
    body = nullptr;
}

void ofxBox2dBaseShape::setColour(int r, int g, int b, int a) {
    red = r;
    green = g;
    blue = b;
    alpha = a;
}
