#pragma once

#include <opencv2/core.hpp>

#include <vector>

#include "MovingObject.h"

// A street seen from above: a textured road between two pavements, with cars, a bus, a
// van and two walkers that enter, cross, pause and leave on paths that repeat every
// period. Every frame is a function of its number alone, so the movie is the same on
// every run and its last frame flows into its first.
class StreetScene {
public:
    static constexpr int width = 720;
    static constexpr int height = 576;
    static constexpr int framesPerSecond = 25;
    static constexpr int period = 600;  // frames: 24 seconds

    // Where one object is in one frame, in frame pixels.
    struct Sighting {
        int object;
        cv::Point2d centre;  // centre of the object's area (outside the picture for a partial view)
        cv::Rect box;        // the object's whole bounding box, not clipped to the picture
        int area;            // pixels of the whole object
        bool inside;         // the whole object is in the picture
    };

    StreetScene();

    // The frame (BGR): background, objects, then sensor noise.
    cv::Mat render(int frame) const;
    // The objects that are wholly or partly in the picture at the frame.
    std::vector<Sighting> sightings(int frame) const;

private:
    cv::Mat background;
    std::vector<MovingObject> objects;
};
