/*
 * Groups the truth file's sightings by frame when it loads, so a lookup for any frame is a single
 * index into the table.
 */
#include "StreetTruth.h"

#include <stdexcept>

namespace e2e {

StreetTruth::StreetTruth(const std::string& path, int movieFrames)
    : byFrame(static_cast<std::size_t>(movieFrames)) {
    bool any = false;
    for (const Sighting& s : truthfile::read(path)) {
        // With movieFrames of 0 every sighting is skipped here and the constructor throws, so a
        // built object always has at least one frame.
        if (s.frame < 0 || s.frame >= movieFrames) continue;
        byFrame[static_cast<std::size_t>(s.frame)].push_back(s);
        any = true;
    }
    if (!any) throw std::runtime_error("no sightings in " + path);
}

const std::vector<StreetTruth::Sighting>& StreetTruth::at(int frame) const {
    const int n = static_cast<int>(byFrame.size());
    // Adding n before the second modulo keeps negative frames in range: with n = 50, frame -1
    // gives 49 and frame 52 gives 2.
    return byFrame[static_cast<std::size_t>((frame % n + n) % n)];
}

}  // namespace e2e
