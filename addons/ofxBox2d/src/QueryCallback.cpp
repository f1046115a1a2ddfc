/*
 * Keeps the first reported dynamic-body fixture containing the point; returning false stops
 * Box2D's query, true continues it.
 */
#include "QueryCallback.h"

QueryCallback::QueryCallback(const b2Vec2& p) : point(p), fixture(nullptr) {}

bool QueryCallback::ReportFixture(b2Fixture* candidate) {
    b2Body* body = candidate->GetBody();
    if (body->GetType() != b2_dynamicBody) return true;
    if (candidate->TestPoint(point)) {
        fixture = candidate;
        return false;
    }
    return true;
}
