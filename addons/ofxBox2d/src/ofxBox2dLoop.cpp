#include "ofxBox2dLoop.h"

#include <algorithm>

namespace {
constexpr float pixelsPerMetre = 30.0f;

bool tooClose(const b2Vec2& a, const b2Vec2& b) { return b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop; }

// Twice the signed area of the polygon; positive when the chain's solid side, the right of
// each edge, faces outward.
float twiceSignedArea(const std::vector<b2Vec2>& points) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % points.size()];
        sum += b2Cross(a, b);
    }
    return sum;
}
}  // namespace

void ofxBox2dLoop::addVertex(float x, float y) { vertices.emplace_back(x, y, 0.0f); }

bool ofxBox2dLoop::createShape(b2World* newWorld, bool isFixed) {
    destroyShape();

    // The chain rejects an edge shorter than the linear slop (the process aborts), so a point
    // that close to the last one kept is left out, and so is a last point that close to the first.
    std::vector<b2Vec2> points;
    points.reserve(vertices.size());
    for (const ofPoint& v : vertices) {
        const b2Vec2 p(v.x / pixelsPerMetre, v.y / pixelsPerMetre);
        if (points.empty() || !tooClose(points.back(), p)) points.push_back(p);
    }
    while (points.size() > 1 && tooClose(points.back(), points.front())) points.pop_back();
    if (points.size() < 3) return false;

    // The strips are outlines of solid objects that bodies bounce off from outside: the
    // solid side of the chain faces away from the area it encloses.
    if (twiceSignedArea(points) < 0.0f) std::reverse(points.begin(), points.end());

    world = newWorld;
    b2BodyDef bodyDefinition;
    bodyDefinition.type = isFixed ? b2_staticBody : b2_dynamicBody;
    body = world->CreateBody(&bodyDefinition);

    vertexArray = std::move(points);
    b2ChainShape loop;
    loop.CreateLoop(vertexArray.data(), static_cast<int32>(vertexArray.size()));

    b2FixtureDef fixture;
    fixture.shape = &loop;
    fixture.friction = 0.6f;
    fixture.restitution = 0.1f;
    fixture.density = 0.0f;
    fixture.isSensor = false;
    body->CreateFixture(&fixture);
    return true;
}
