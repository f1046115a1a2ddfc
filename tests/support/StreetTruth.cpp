#include "StreetTruth.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace e2e {

StreetTruth::StreetTruth(const std::string& path, int movieFrames)
    : byFrame(static_cast<std::size_t>(movieFrames)) {
    std::ifstream file(path);
    bool any = false;
    std::string line;
    std::getline(file, line);  // frame,object,centre_x,centre_y,box_x,box_y,box_width,box_height,area,inside
    while (std::getline(file, line)) {
        int frame = 0, inside = 0;
        Sighting s{};
        if (std::sscanf(line.c_str(), "%d,%d,%*f,%*f,%d,%d,%d,%d,%*d,%d", &frame, &s.object, &s.box.x, &s.box.y,
                        &s.box.width, &s.box.height, &inside) != 7 ||
            frame < 0 || frame >= movieFrames) {
            continue;
        }
        s.inside = inside == 1;
        byFrame[static_cast<std::size_t>(frame)].push_back(s);
        any = true;
    }
    if (!any) throw std::runtime_error("no sightings in " + path);
}

const std::vector<StreetTruth::Sighting>& StreetTruth::at(int frame) const {
    const int n = static_cast<int>(byFrame.size());
    return byFrame[static_cast<std::size_t>((frame % n + n) % n)];
}

}  // namespace e2e
