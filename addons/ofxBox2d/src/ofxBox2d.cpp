#include "ofxBox2d.h"

#include <algorithm>

#include "QueryCallback.h"
#include "ofAppRunner.h"

namespace {
constexpr float pixelsPerMetre = 30.0f;
// Half the side of the grab query's box, in metres.
constexpr float grabQueryHalfSize = 0.001f;
constexpr float grabForcePerKilogram = 1000.0f;
constexpr float grabFrequencyHz = 5.0f;
constexpr float grabDampingRatio = 0.7f;

// A static body at the origin, from Box2D's default body definition.
b2Body* createDefaultBody(b2World* world) {
    const b2BodyDef definition;
    return world->CreateBody(&definition);
}

b2Vec2 toMetres(const ofMouseEventArgs& args) {
    return b2Vec2(static_cast<float>(args.x) / pixelsPerMetre, static_cast<float>(args.y) / pixelsPerMetre);
}
}  // namespace

ofxBox2d::ofxBox2d()
    : gravity(0.0f, 9.81f),
      allowSleep(true),
      velocityIterations(8),
      positionIterations(3),
      paused(false),
      singleStep(false),
      drawShapes(true),
      drawJoints(true),
      drawAABBs(false),
      drawPairs(false),
      drawCentresOfMass(false),
      warmStarting(false),
      continuousPhysics(true),
      groundBody(nullptr),
      boundsBody(nullptr),
      world(nullptr),
      mouseJoint(nullptr) {
    debugDraw.SetFlags(0);
}

ofxBox2d::~ofxBox2d() {
    // A wrapper that dies before the process must not be called by the event hub any more.
    ofRemoveListener(ofEvents.mousePressed, this, &ofxBox2d::MouseDown);
    ofRemoveListener(ofEvents.mouseDragged, this, &ofxBox2d::MouseMove);
    ofRemoveListener(ofEvents.mouseReleased, this, &ofxBox2d::MouseUp);
    if (world != nullptr) {
        delete world;
        world = nullptr;
    }
}

void ofxBox2d::setup() {
    // One world at a time: the shapes made in it hold its bodies, so it is never replaced.
    if (world != nullptr) return;
    world = new b2World(gravity);
    world->SetAllowSleeping(allowSleep);
    mouseJoint = nullptr;
    world->SetDestructionListener(this);
    world->SetContactListener(this);
    world->SetDebugDraw(&debugDraw);
    groundBody = createDefaultBody(world);
}

void ofxBox2d::update() {
    if (world == nullptr) return;
    float dt = static_cast<float>(ofGetLastFrameTime());
    if (paused) {
        if (singleStep) {
            singleStep = false;
        } else {
            dt = 0.0f;
        }
    }
    uint32 flags = 0;
    if (drawShapes) flags += b2Draw::e_shapeBit;
    if (drawJoints) flags += b2Draw::e_jointBit;
    if (drawAABBs) flags += b2Draw::e_aabbBit;
    if (drawPairs) flags += b2Draw::e_pairBit;
    if (drawCentresOfMass) flags += b2Draw::e_centerOfMassBit;
    debugDraw.SetFlags(flags);
    world->SetWarmStarting(warmStarting);
    world->SetContinuousPhysics(continuousPhysics);
    world->Step(dt, velocityIterations, positionIterations);
}

void ofxBox2d::setFrameRate(int fps) { ofSetFrameRate(fps); }

void ofxBox2d::setBounds(float x, float y, float w, float h, bool edges) {
    if (world == nullptr) return;
    if (groundBody != nullptr) {
        world->DestroyBody(groundBody);
        groundBody = createDefaultBody(world);
    }

    b2FixtureDef fixture;
    fixture.friction = 0.6f;
    fixture.restitution = 0.0f;
    fixture.density = 0.0f;
    fixture.isSensor = false;

    // A negative width or height reaches left of x or above y: the same rectangle, so
    // that the walls face its inside whichever way it was given.
    const float cornerX = x / pixelsPerMetre;
    const float cornerY = y / pixelsPerMetre;
    const float otherX = cornerX + w / pixelsPerMetre;
    const float otherY = cornerY + h / pixelsPerMetre;
    const float left = std::min(cornerX, otherX);
    const float right = std::max(cornerX, otherX);
    const float top = std::min(cornerY, otherY);
    const float bottom = std::max(cornerY, otherY);
    // Box2D aborts on a chain whose neighbouring corners lie within its linear slop (it
    // compares squared distances, and so does this), and an edge that short is no wall.
    const float slopSquared = b2_linearSlop * b2_linearSlop;
    const bool wide = (right - left) * (right - left) > slopSquared;
    const bool tall = (bottom - top) * (bottom - top) > slopSquared;

    if (edges) {
        const b2Vec2 ends[4][2] = {
            {b2Vec2(left, top), b2Vec2(right, top)},
            {b2Vec2(left, top), b2Vec2(left, bottom)},
            {b2Vec2(left, bottom), b2Vec2(right, bottom)},
            {b2Vec2(right, bottom), b2Vec2(right, top)},
        };
        const bool longEnough[4] = {wide, tall, wide, tall};
        b2EdgeShape edge;
        fixture.shape = &edge;
        for (int i = 0; i < 4; i++) {
            if (!longEnough[i]) continue;
            edge.SetTwoSided(ends[i][0], ends[i][1]);
            groundBody->CreateFixture(&fixture);
        }
        return;
    }

    if (boundsBody != nullptr) world->DestroyBody(boundsBody);
    boundsBody = createDefaultBody(world);
    // A chain collides only on the right of each edge. Listed anticlockwise as seen in the
    // window (y down), the loop's solid side faces into the rectangle and keeps bodies in.
    boundsVertices[0].Set(left, top);
    boundsVertices[1].Set(left, bottom);
    boundsVertices[2].Set(right, bottom);
    boundsVertices[3].Set(right, top);
    if (!wide || !tall) return;  // the bounds body stays without walls
    b2ChainShape loop;
    loop.CreateLoop(boundsVertices, 4);
    fixture.shape = &loop;
    boundsBody->CreateFixture(&fixture);
}

void ofxBox2d::registerGrabbing() {
    ofAddListener(ofEvents.mousePressed, this, &ofxBox2d::MouseDown);
    ofAddListener(ofEvents.mouseDragged, this, &ofxBox2d::MouseMove);
    ofAddListener(ofEvents.mouseReleased, this, &ofxBox2d::MouseUp);
}

void ofxBox2d::MouseDown(ofMouseEventArgs& args) {
    if (world == nullptr) return;
    const b2Vec2 p = toMetres(args);
    if (mouseJoint != nullptr) return;

    b2AABB box;
    const b2Vec2 d(grabQueryHalfSize, grabQueryHalfSize);
    box.lowerBound = p - d;
    box.upperBound = p + d;
    QueryCallback callback(p);
    world->QueryAABB(&callback, box);
    if (callback.fixture == nullptr) return;

    b2Body* body = callback.fixture->GetBody();
    b2MouseJointDef definition;
    definition.bodyA = groundBody;
    definition.bodyB = body;
    definition.collideConnected = false;
    definition.target = p;
    definition.maxForce = grabForcePerKilogram * body->GetMass();
    b2LinearStiffness(definition.stiffness, definition.damping, grabFrequencyHz, grabDampingRatio, groundBody, body);
    mouseJoint = world->CreateJoint(&definition);
    if (!body->IsAwake()) body->SetAwake(true);
}

void ofxBox2d::MouseMove(ofMouseEventArgs& args) {
    if (world == nullptr) return;
    const b2Vec2 p = toMetres(args);
    if (mouseJoint == nullptr) return;
    static_cast<b2MouseJoint*>(mouseJoint)->SetTarget(p);
    // The joint wakes its body only when the target moves; a held ball that kept still
    // has fallen asleep and must follow the very next drag all the same.
    mouseJoint->GetBodyB()->SetAwake(true);
}

void ofxBox2d::MouseUp(ofMouseEventArgs&) {
    if (world == nullptr || mouseJoint == nullptr) return;
    world->DestroyJoint(mouseJoint);
    mouseJoint = nullptr;
}

void ofxBox2d::BeginContact(b2Contact*) {}

void ofxBox2d::EndContact(b2Contact*) {}

void ofxBox2d::PreSolve(b2Contact*, const b2Manifold*) {}

void ofxBox2d::SayGoodbye(b2Fixture*) {}

void ofxBox2d::SayGoodbye(b2Joint* joint) {
    if (joint == mouseJoint) mouseJoint = nullptr;
}
