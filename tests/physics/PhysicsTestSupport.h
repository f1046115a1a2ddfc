#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "ofEvents.h"
#include "ofxBox2d.h"

namespace physicstest {

constexpr float pixelsPerMetre = 30.0f;

// A window point in metres, converted as the program converts it.
inline b2Vec2 metres(float x, float y) { return b2Vec2(x / pixelsPerMetre, y / pixelsPerMetre); }

// One world step of dt seconds with the wrapper's settings, as its update makes it, without
// depending on the toolkit's frame timing.
inline void step(ofxBox2d& box2d, float dt) {
    box2d.world->SetWarmStarting(box2d.warmStarting);
    box2d.world->SetContinuousPhysics(box2d.continuousPhysics);
    box2d.world->Step(dt, box2d.velocityIterations, box2d.positionIterations);
}

inline void stepFor(ofxBox2d& box2d, float seconds, float dt) {
    for (float t = 0.0f; t < seconds; t += dt) step(box2d, dt);
}

// Raises one of the toolkit's mouse events with a record as the window makes it.
inline void raise(ofEvent<ofMouseEventArgs>& event, int x, int y, int button = 0) {
    ofMouseEventArgs args;
    args.x = x;
    args.y = y;
    args.button = button;
    ofNotifyEvent(event, args);
}

inline void press(int x, int y, int button = 0) { raise(ofEvents.mousePressed, x, y, button); }
inline void drag(int x, int y, int button = 0) { raise(ofEvents.mouseDragged, x, y, button); }
inline void release(int x, int y, int button = 0) { raise(ofEvents.mouseReleased, x, y, button); }

// A solid fixture with the given material that collides with everything.
inline void expectMaterial(const b2Fixture* fixture, float friction, float restitution, float density) {
    EXPECT_FLOAT_EQ(fixture->GetFriction(), friction);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), restitution);
    EXPECT_FLOAT_EQ(fixture->GetDensity(), density);
    EXPECT_FALSE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
}

// Names a parameterised case after its `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

}  // namespace physicstest
