#pragma once

// Seeds the toolkit's random generator from the clock.
void ofSeedRandom();
// Seeds the toolkit's random generator with a fixed value, for repeatable runs.
void ofSeedRandom(unsigned int seed);
// A uniformly distributed float in [min, max); min when the range is empty.
float ofRandom(float min, float max);
