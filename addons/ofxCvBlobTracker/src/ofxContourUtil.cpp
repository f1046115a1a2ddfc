#include "ofxContourUtil.h"

#include "ofxVec3f.h"

namespace {

float squaredDistance(const ofxVec3f& a, const ofxVec3f& b) {
    const ofxVec3f d = a - b;
    return d.dot(d);
}

// Marks the point between j and k farthest from the chord v[j]..v[k] when it lies
// beyond the tolerance, then examines the two halves.
void simplifyDP(float tolerance, const std::vector<ofxVec3f>& v, int j, int k, std::vector<int>& marks) {
    if (k <= j + 1) return;

    const float tol2 = tolerance * tolerance;
    const ofxVec3f u = v[k] - v[j];
    const float cu = u.dot(u);

    float maxd2 = 0.0f;
    int maxi = j;
    for (int i = j + 1; i < k; i++) {
        const ofxVec3f w = v[i] - v[j];
        const float cw = u.dot(w);
        float d2;
        if (cw <= 0.0f) {
            d2 = squaredDistance(v[i], v[j]);
        } else if (cu <= cw) {
            d2 = squaredDistance(v[i], v[k]);
        } else {
            const float b = static_cast<float>(static_cast<double>(cw) / static_cast<double>(cu));
            const ofxVec3f pb = v[j] + b * u;
            d2 = squaredDistance(v[i], pb);
        }
        if (d2 > maxd2) {
            maxd2 = d2;
            maxi = i;
        }
    }

    if (maxd2 > tol2) {
        marks[maxi] = 1;
        simplifyDP(tolerance, v, j, maxi, marks);
        simplifyDP(tolerance, v, maxi, k, marks);
    }
}

}  // namespace

void ofxContourUtil::simplify(const std::vector<ofPoint>& contourIn, std::vector<ofPoint>& contourOut,
                              float tolerance) const {
    const int n = static_cast<int>(contourIn.size());
    if (n == 0) {
        contourOut.clear();
        return;
    }

    std::vector<ofxVec3f> working;
    working.reserve(n);
    for (const ofPoint& p : contourIn) working.emplace_back(p.x, p.y, 0.0f);
    const float tol2 = tolerance * tolerance;

    // Each point is measured against the last point kept, not against its predecessor.
    std::vector<ofxVec3f> reduced;
    reduced.reserve(n);
    reduced.push_back(working[0]);
    int lastKept = 0;
    for (int i = 1; i < n; i++) {
        if (squaredDistance(working[i], working[lastKept]) < tol2) continue;
        reduced.push_back(working[i]);
        lastKept = i;
    }
    if (lastKept < n - 1) reduced.push_back(working[n - 1]);
    const int r = static_cast<int>(reduced.size());

    std::vector<int> marks(n, 0);
    marks[r - 1] = 1;
    marks[0] = 1;
    simplifyDP(tolerance, reduced, 0, r - 1, marks);

    // The input was copied above, so the output may be the input list itself.
    contourOut.clear();
    for (int i = 0; i < r; i++) {
        if (marks[i] != 0) contourOut.emplace_back(reduced[i].x, reduced[i].y, 0.0f);
    }
}
