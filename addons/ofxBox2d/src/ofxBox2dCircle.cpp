/*
 * Creates a circle body from window-pixel values at 30 pixels a metre, and draws it. draw hands
 * drawAtBody the steps for a filled disc, and drawAtBody supplies the position, the radius and the
 * blending around them.
 */
#include "ofxBox2dCircle.h"

#include <GL/gl.h>

#include "ofGraphics.h"

namespace {
constexpr float pixelsPerMetre = 30.0f;
}

void ofxBox2dCircle::createShape(b2World* newWorld, float x, float y, float r, bool isFixed) {
    // Any previous body goes first, so calling again replaces the circle, possibly in another
    // world.
    destroyShape();
    world = newWorld;
    radius = r;

    b2BodyDef bodyDefinition;
    bodyDefinition.type = isFixed ? b2_staticBody : b2_dynamicBody;
    bodyDefinition.position.Set(x / pixelsPerMetre, y / pixelsPerMetre);
    // Bullet bodies get continuous collision against dynamic bodies too; restitution 1 below
    // returns the full bounce speed.
    bodyDefinition.bullet = true;
    body = world->CreateBody(&bodyDefinition);

    b2CircleShape circle;
    circle.m_radius = radius / pixelsPerMetre;

    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.3f;
    fixture.restitution = 1.0f;
    fixture.density = 10.0f;
    fixture.isSensor = false;
    body->CreateFixture(&fixture);
}

void ofxBox2dCircle::draw() {
    drawAtBody([this](float r) {
        ofSetColor(red, green, blue, alpha);
        ofCircle(0.0f, 0.0f, r);
    });
}

void ofxBox2dCircle::drawAtBody(const std::function<void(float)>& steps) {
    if (body == nullptr) return;
    const b2Vec2 position = body->GetPosition();
    // Reads the first fixture's radius, so a 0.5 metre circle draws with radius 15.
    const float r = pixelsPerMetre * body->GetFixtureList()->GetShape()->m_radius;

    glPushMatrix();
    glTranslatef(pixelsPerMetre * position.x, pixelsPerMetre * position.y, 0.0f);
    const bool blend = alpha < 255;
    if (blend) ofEnableAlphaBlending();
    const ofColor saved = ofGetStyle().color;
    steps(r);
    ofSetColor(static_cast<int>(saved.r), static_cast<int>(saved.g), static_cast<int>(saved.b),
               static_cast<int>(saved.a));
    if (blend) ofDisableAlphaBlending();
    glPopMatrix();
}
