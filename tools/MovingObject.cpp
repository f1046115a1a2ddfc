/*
 * Places and paints one moving object. The constructor measures the outline once: its pixel count
 * and its centroid. placeAt maps any frame number into the repeating period and interpolates
 * linearly between the two waypoints around that moment. drawInto copies the picture through the
 * outline mask onto a frame, clipped at the frame's edges. Callers pair the two: a true result
 * from placeAt gives the corner that drawInto takes.
 */
#include "MovingObject.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <utility>

MovingObject::MovingObject(cv::Mat objectPicture, cv::Mat objectOutline, std::vector<Waypoint> waypoints,
                           int framesPerPeriod)
    : picture(std::move(objectPicture)),
      outline(std::move(objectOutline)),
      path(std::move(waypoints)),
      period(framesPerPeriod),
      outlineArea(cv::countNonZero(outline)) {
    const cv::Moments moments = cv::moments(outline, true);
    outlineCentre = cv::Point2d(moments.m10 / moments.m00, moments.m01 / moments.m00);
}

bool MovingObject::placeAt(int frame, cv::Point& topLeft) const {
    const int start = path.front().frame;
    // the same moment of the path in the period that starts with the path
    const int t = start + ((frame - start) % period + period) % period;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Waypoint& from = path[i - 1];
        const Waypoint& to = path[i];
        // The first segment whose end is at or after t is used, and t is never below start.
        if (t > to.frame) continue;
        const double share = static_cast<double>(t - from.frame) / (to.frame - from.frame);
        topLeft.x = static_cast<int>(std::lround(from.x + share * (to.x - from.x)));
        topLeft.y = static_cast<int>(std::lround(from.y + share * (to.y - from.y)));
        return true;
    }
    return false;
}

void MovingObject::drawInto(cv::Mat& frame, cv::Point topLeft) const {
    const cv::Rect placed(topLeft, picture.size());
    const cv::Rect visible = placed & cv::Rect(0, 0, frame.cols, frame.rows);
    if (visible.empty()) return;
    const cv::Rect own(visible.tl() - topLeft, visible.size());
    picture(own).copyTo(frame(visible), outline(own));
}
