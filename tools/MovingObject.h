#pragma once

#include <opencv2/core.hpp>

#include <vector>

// Where an object's picture has its top-left corner at a frame of the period.
struct Waypoint {
    int frame;
    int x;
    int y;
};

// One object of the street scene: a fixed picture with its outline, moved along a path
// of waypoints (straight runs between them; equal neighbours make a pause). The path
// starts again every period, so the movie loops without a jump; between the path's end
// and its next start the object is out of the picture.
class MovingObject {
public:
    MovingObject(cv::Mat picture, cv::Mat outline, std::vector<Waypoint> path, int period);

    // The picture's top-left corner at the frame; false while the object is off its path.
    bool placeAt(int frame, cv::Point& topLeft) const;
    // Paints the picture at topLeft, clipped to the frame.
    void drawInto(cv::Mat& frame, cv::Point topLeft) const;

    cv::Size size() const { return picture.size(); }
    int area() const { return outlineArea; }
    // Centre of the outline's area, from the picture's top-left corner.
    cv::Point2d centre() const { return outlineCentre; }

private:
    cv::Mat picture;  // BGR
    cv::Mat outline;  // 255 where the object is
    std::vector<Waypoint> path;
    int period;
    int outlineArea;
    cv::Point2d outlineCentre;
};
