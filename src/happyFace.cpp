/*
 * Draws a face of radius r around the origin through drawAtBody: a filled disc in the face colour
 * at alpha with an opaque three-pixel rim, then two white eyes outlined in black with black
 * pupils.
 */
#include "happyFace.h"

#include "ofGraphics.h"

void happyFace::draw() {
    drawAtBody([this](float r) {
        ofSetColor(red, green, blue, alpha);
        ofFill();
        ofCircle(0.0f, 0.0f, r);

        ofSetLineWidth(3);
        ofSetColor(red, green, blue);
        ofNoFill();
        ofCircle(0.0f, 0.0f, r);

        // The eyes sit 0.4 r to either side and 0.3 r above centre; for r = 30 that is x = ±12, y
        // = -9.
        const float eyeX = static_cast<float>(r * 0.4);
        const float eyeY = static_cast<float>(r * 0.3);
        const float eyeRadius = r / 3.0f;
        const float pupilRadius = r / 5.0f;

        ofSetLineWidth(1);
        ofSetColor(0xFFFFFF);
        ofFill();
        ofCircle(-eyeX, -eyeY, eyeRadius);
        ofCircle(eyeX, -eyeY, eyeRadius);

        ofSetColor(0x000000);
        ofNoFill();
        ofCircle(-eyeX, -eyeY, eyeRadius);
        ofCircle(eyeX, -eyeY, eyeRadius);

        ofSetColor(0x000000);
        ofFill();
        ofCircle(-eyeX, -eyeY, pupilRadius);
        ofCircle(eyeX, -eyeY, pupilRadius);
    });
}
