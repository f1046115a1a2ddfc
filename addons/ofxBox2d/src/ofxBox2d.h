#pragma once

#include <box2d/box2d.h>

#include "ofEvents.h"
#include "ofxBox2dDebugDraw.h"

// The one physics world of the program, in metres (30 window pixels a metre, y down), with
// its ground body, window bounds, debug drawer and mouse grabbing. The settings are public
// members, read when the world is made (gravity, sleep) or at every update (the rest).
class ofxBox2d : public b2ContactListener, public b2DestructionListener {
public:
    ofxBox2d();
    ~ofxBox2d() override;

    void setup();
    void update();
    void setFrameRate(int fps);
    void setBounds(float x, float y, float w, float h, bool edges);

    void registerGrabbing();
    void MouseDown(ofMouseEventArgs& args);
    void MouseMove(ofMouseEventArgs& args);
    void MouseUp(ofMouseEventArgs& args);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void SayGoodbye(b2Fixture* fixture) override;
    void SayGoodbye(b2Joint* joint) override;

    b2Vec2 boundsVertices[4];
    b2Vec2 gravity;
    bool allowSleep;
    int32 velocityIterations;
    int32 positionIterations;
    bool paused;
    bool singleStep;
    bool drawShapes;
    bool drawJoints;
    bool drawAABBs;
    bool drawPairs;
    bool drawCentresOfMass;
    bool warmStarting;
    bool continuousPhysics;
    b2Body* groundBody;
    b2Body* boundsBody;
    b2World* world;
    ofxBox2dDebugDraw debugDraw;
    b2Joint* mouseJoint;
};
