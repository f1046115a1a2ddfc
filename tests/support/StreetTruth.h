#pragma once

#include <string>
#include <vector>

#include "TruthFile.h"

namespace e2e {

// Where the generated street movie's objects truly are, frame by frame (the movie tool's
// .truth.csv), in full-frame pixels.
class StreetTruth {
public:
    using Sighting = truthfile::Sighting;

    // Reads the sightings of a movie of the given number of frames; throws when the file
    // holds none.
    StreetTruth(const std::string& path, int movieFrames);

    // The objects in the picture at a frame; the frame number wraps around, as the movie loops.
    const std::vector<Sighting>& at(int frame) const;

private:
    std::vector<std::vector<Sighting>> byFrame;
};

}  // namespace e2e
