/*
 * Parses the truth CSV line by line, skipping the header and any row that does not yield all ten
 * numbers.
 */
#include "TruthFile.h"

#include <cstdio>
#include <fstream>

namespace truthfile {

std::vector<Sighting> read(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);  // frame,object,centre_x,centre_y,box_x,box_y,box_width,box_height,area,inside
    std::vector<Sighting> rows;
    while (std::getline(file, line)) {
        Sighting s;
        int inside = 0;
        if (std::sscanf(line.c_str(), "%d,%d,%lf,%lf,%d,%d,%d,%d,%d,%d", &s.frame, &s.object, &s.centreX, &s.centreY,
                        &s.box.x, &s.box.y, &s.box.width, &s.box.height, &s.area, &inside) == 10) {
            // Only the value 1 reads as inside; 0 or any other number reads as false.
            s.inside = inside == 1;
            rows.push_back(s);
        }
    }
    return rows;
}

}  // namespace truthfile
