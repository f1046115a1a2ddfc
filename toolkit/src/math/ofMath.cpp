#include "ofMath.h"

#include <chrono>
#include <cmath>
#include <random>

namespace {
std::mt19937& generator() {
    static std::mt19937 engine(5489u);
    return engine;
}
}  // namespace

void ofSeedRandom() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generator().seed(static_cast<unsigned int>(now));
}

void ofSeedRandom(unsigned int seed) { generator().seed(seed); }

float ofRandom(float min, float max) {
    if (!(max > min)) return min;
    // canonical draws in [0, 1); computed in double so the top of the range stays below max
    const double u = std::generate_canonical<double, 53>(generator());
    const float value = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    // narrowing to float can round up onto max; keep the range half open
    return value < max ? value : std::nextafter(max, min);
}
