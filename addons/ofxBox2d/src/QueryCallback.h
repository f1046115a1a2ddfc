#pragma once

#include <box2d/box2d.h>

// The grab query: finds the first fixture of a dynamic body whose shape contains a point.
class QueryCallback : public b2QueryCallback {
public:
    explicit QueryCallback(const b2Vec2& point);
    ~QueryCallback() override = default;

    bool ReportFixture(b2Fixture* fixture) override;

    b2Vec2 point;
    b2Fixture* fixture;
};
