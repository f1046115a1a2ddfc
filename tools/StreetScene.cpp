/*
 * Builds the synthetic street movie. The background is painted once from position-seeded hashed
 * texture, and the constructor builds eight objects with fixed paths. render clones the
 * background, draws each object placed for the frame, then adds noise seeded from the frame
 * number. sightings places the same objects the same way to report centres, boxes and areas, so
 * the pictures and the truth agree frame by frame.
 */
#include "StreetScene.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// Three-channel images here are BGR, so the colour is given red-first and stored reversed.
cv::Scalar rgb(int r, int g, int b) { return cv::Scalar(b, g, r); }

// A fixed pseudo-random value in [0, 1) for a position: the static texture's grain.
double grain(int x, int y, std::uint32_t salt) {
    // Coordinates and salt are mixed by multiplications and xor-shifts, then divided by 2^32 into
    // [0, 1). Equal inputs always give equal values, so the texture is the same in every frame and
    // run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      salt * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h / 4294967296.0;
}

// Smooth blotches: grain on a coarse grid, blended between its corners.
double blotches(int x, int y, int cell, std::uint32_t salt) {
    const int cx = x / cell, cy = y / cell;
    // fx and fy are the position inside the cell, in [0, 1). For x = 50 and cell = 40 that is cell
    // 1 with fx = 0.25.
    const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
    // Smoothstep (3f² − 2f³) flattens the blend at cell borders so the blotches show no seams; fx
    // = 0.25 gives 0.15625.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = grain(cx, cy, salt) * (1 - sx) + grain(cx + 1, cy, salt) * sx;
    const double bottom = grain(cx, cy + 1, salt) * (1 - sx) + grain(cx + 1, cy + 1, salt) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Rows of the street, top down.
constexpr int kerbTop = 128;
constexpr int roadTop = 146;
constexpr int roadBottom = 436;
constexpr int lowerKerbBottom = 454;
// Both kerbs are 18 rows high: the upper one runs from 128 to 146 and the lower one from 436 to
// 454, so paintKerb serves both.
constexpr int kerbHeight = roadTop - kerbTop;
constexpr int laneLineTop = 287;
constexpr int zebraLeft = 590;

void paintPavement(cv::Mat& image, cv::Rect area) {
    constexpr int slab = 64;
    for (int y = area.y; y < area.br().y; ++y) {
        for (int x = area.x; x < area.br().x; ++x) {
            // Joints are the first two columns and rows of each 64-pixel slab. Rows count from the
            // area's top, so each pavement starts on a joint.
            const bool joint = x % slab < 2 || (y - area.y) % slab < 2;
            // Each slab gets one shade from its slab coordinates, plus a per-pixel grain of ±5.
            const double shade = (joint ? 118 : 150 + 14 * grain(x / slab, (y - area.y) / slab, 7)) +
                                 10 * (grain(x, y, 3) - 0.5);
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(shade - 8), cv::saturate_cast<uchar>(shade),
                                                  cv::saturate_cast<uchar>(shade + 5));
        }
    }
}

void paintKerb(cv::Mat& image, int top) {
    for (int y = top; y < top + kerbHeight; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            const double shade = (x % 90 < 2 ? 140 : 188) + 8 * (grain(x, y, 11) - 0.5);
            image.at<cv::Vec3b>(y, x) = cv::Vec3b::all(cv::saturate_cast<uchar>(shade));
        }
    }
}

void paintRoad(cv::Mat& image) {
    for (int y = roadTop; y < roadBottom; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            // Blotches over 40-pixel cells plus fine grain give the asphalt a shade between about
            // 79 and 113.
            const double shade = 88 + 16 * blotches(x, y, 40, 5) + 18 * (grain(x, y, 1) - 0.5);
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(shade + 4), cv::saturate_cast<uchar>(shade + 1),
                                                  cv::saturate_cast<uchar>(shade));
        }
    }
    const cv::Scalar paint = rgb(214, 212, 200);
    cv::rectangle(image, cv::Rect(0, roadTop + 6, image.cols, 4), paint, cv::FILLED);
    cv::rectangle(image, cv::Rect(0, roadBottom - 10, image.cols, 4), paint, cv::FILLED);
    // Dashes are 50 pixels long every 90 and stop before the zebra. The last one starts at 460,
    // because 550 is not below 540.
    for (int x = 10; x < zebraLeft - 50; x += 90) cv::rectangle(image, cv::Rect(x, laneLineTop, 50, 8), paint, cv::FILLED);
    // This gives seven stripes, starting at rows 166 to 382.
    for (int y = roadTop + 20; y < roadBottom - 30; y += 36) {
        cv::rectangle(image, cv::Rect(zebraLeft, y, 90, 18), paint, cv::FILLED);
    }
    cv::circle(image, cv::Point(420, 296), 22, rgb(62, 62, 66), cv::FILLED);
    cv::circle(image, cv::Point(420, 296), 16, rgb(78, 76, 74), 2);
}

cv::Mat paintBackground() {
    cv::Mat image(StreetScene::height, StreetScene::width, CV_8UC3);
    // The bands fill disjoint rows, and the blur comes last so it also softens the seams between
    // them.
    paintPavement(image, cv::Rect(0, 0, image.cols, kerbTop));
    paintKerb(image, kerbTop);
    paintRoad(image);
    paintKerb(image, roadBottom);
    paintPavement(image, cv::Rect(0, lowerKerbBottom, image.cols, image.rows - lowerKerbBottom));
    // a camera's soft focus
    cv::GaussianBlur(image, image, cv::Size(5, 5), 1.0);
    return image;
}

// A vehicle seen from above, driving right (or left when mirrored): a rounded body with
// windscreens, a lighter roof and headlights.
MovingObject vehicle(cv::Size size, cv::Scalar body, bool drivesLeft, std::vector<Waypoint> path) {
    cv::Mat picture(size, CV_8UC3, body);
    cv::Mat outline = cv::Mat::zeros(size, CV_8UC1);
    // r is the corner radius: a quarter of the height, at most 14. Two crossing rectangles plus
    // four corner circles form a rounded rectangle.
    const int r = std::min(size.height / 4, 14);
    cv::rectangle(outline, cv::Rect(r, 0, size.width - 2 * r, size.height), 255, cv::FILLED);
    cv::rectangle(outline, cv::Rect(0, r, size.width, size.height - 2 * r), 255, cv::FILLED);
    for (const cv::Point corner : {cv::Point(r, r), cv::Point(size.width - 1 - r, r), cv::Point(r, size.height - 1 - r),
                                   cv::Point(size.width - 1 - r, size.height - 1 - r)}) {
        cv::circle(outline, corner, r, 255, cv::FILLED);
    }
    const int w = size.width, h = size.height;
    const cv::Scalar glass = rgb(38, 44, 60);
    // Features are sized as fractions of the picture for a right-facing vehicle, with the front
    // windscreen and headlights at the right end.
    cv::rectangle(picture, cv::Rect(w * 62 / 100, h / 8, w / 7, h * 3 / 4), glass, cv::FILLED);
    cv::rectangle(picture, cv::Rect(w * 14 / 100, h / 6, w / 12, h * 2 / 3), glass, cv::FILLED);
    cv::rectangle(picture, cv::Rect(w * 27 / 100, h / 5, w * 33 / 100, h * 3 / 5), body * 1.15, cv::FILLED);
    const cv::Scalar lamp = rgb(250, 240, 170);
    cv::rectangle(picture, cv::Rect(w - 6, h / 8, 4, h / 6), lamp, cv::FILLED);
    cv::rectangle(picture, cv::Rect(w - 6, h - h / 8 - h / 6, 4, h / 6), lamp, cv::FILLED);
    // Only the picture is flipped. The outline is left–right symmetric, so it needs no flip.
    if (drivesLeft) cv::flip(picture, picture, 1);
    return MovingObject(picture, outline, std::move(path), StreetScene::period);
}

// A bus: a long body with a row of windows down each side.
MovingObject bus(cv::Size size, cv::Scalar body, std::vector<Waypoint> path) {
    cv::Mat picture(size, CV_8UC3, body);
    cv::Mat outline(size, CV_8UC1, cv::Scalar(255));
    // A 230-wide bus gets six windows per side, at x = 14 to 164.
    for (int x = 14; x + 24 < size.width - 20; x += 30) {
        cv::rectangle(picture, cv::Rect(x, 5, 24, 12), rgb(40, 46, 60), cv::FILLED);
        cv::rectangle(picture, cv::Rect(x, size.height - 17, 24, 12), rgb(40, 46, 60), cv::FILLED);
    }
    cv::rectangle(picture, cv::Rect(size.width - 14, 6, 10, size.height - 12), rgb(40, 46, 60), cv::FILLED);
    return MovingObject(picture, outline, std::move(path), StreetScene::period);
}

// A walker from above and a little behind: a coat and a dark head.
MovingObject walker(cv::Size size, cv::Scalar coat, std::vector<Waypoint> path) {
    cv::Mat picture(size, CV_8UC3, coat);
    cv::Mat outline = cv::Mat::zeros(size, CV_8UC1);
    const int headRadius = size.width / 4;
    // For a 56×112 walker the head radius is 14, the body is centred at (28, 70) and the axes are
    // 27×46. The +4 makes the body overlap the head, and drawing clips it at the bottom edge.
    const cv::Point bodyCentre(size.width / 2, (size.height + 2 * headRadius) / 2);
    const cv::Size bodyAxes(size.width / 2 - 1, (size.height - 2 * headRadius) / 2 + 4);
    cv::ellipse(outline, bodyCentre, bodyAxes, 0, 0, 360, 255, cv::FILLED);
    cv::circle(outline, cv::Point(size.width / 2, headRadius), headRadius, 255, cv::FILLED);
    cv::circle(picture, cv::Point(size.width / 2, headRadius), headRadius, rgb(52, 36, 28), cv::FILLED);
    cv::ellipse(picture, bodyCentre, cv::Size(bodyAxes.width / 2, bodyAxes.height * 3 / 4), 0, 0, 360, coat * 0.8,
                cv::FILLED);
    return MovingObject(picture, outline, std::move(path), StreetScene::period);
}

// Sensor noise: up to 5 levels either way in every channel, fresh in every frame.
void addSensorNoise(cv::Mat& image, int frame) {
    // Seeding from the frame number keeps each frame's noise fixed across runs, yet different from
    // frame to frame.
    std::mt19937 random(0x5eed0000u + static_cast<std::uint32_t>(frame));
    uchar* p = image.data;
    uchar* const end = p + image.total() * image.elemSize();
    while (p < end) {
        std::uint32_t bits = random();
        for (int i = 0; i < 4 && p < end; ++i, ++p, bits >>= 8) {
            // Each random word supplies four bytes. Multiplying a byte by 11 and shifting by 8
            // gives 0..10, so the noise runs from −5 to 5; a byte of 255 gives +5.
            const int noise = static_cast<int>(((bits & 0xffu) * 11) >> 8) - 5;
            *p = cv::saturate_cast<uchar>(*p + noise);
        }
    }
}

}  // namespace

StreetScene::StreetScene() : background(paintBackground()) {
    // The street is empty for the first seconds, so that a background model learns it
    // clean, and objects pause only once the model has seen enough frames not to take a
    // waiting car for background. Lanes and times keep the objects apart.
    // eastbound lane, centred on row 221
    objects.push_back(bus({230, 88}, rgb(235, 195, 30), {{140, -232, 177}, {260, 722, 177}}));
    // Equal waypoints at frames 370 and 395 hold this car still at x = 330 for 25 frames.
    objects.push_back(vehicle({150, 70}, rgb(200, 35, 35), false, {{290, -152, 186}, {370, 330, 186}, {395, 330, 186},
                                                                     {455, 722, 186}}));
    // Each path starts at x = −width − 2 or ends at 722, so every object is wholly outside the
    // 720-wide picture at both ends.
    objects.push_back(vehicle({120, 60}, rgb(170, 40, 120), false, {{490, -122, 191}, {590, 722, 191}}));
    // westbound lane, centred on row 361
    objects.push_back(vehicle({130, 64}, rgb(35, 75, 205), true, {{90, 722, 329}, {195, -132, 329}}));
    // At y = 321 and height 80 this vehicle centres on row 361, the westbound lane.
    objects.push_back(vehicle({180, 80}, rgb(25, 140, 150), true, {{250, 722, 321}, {330, 300, 321}, {355, 300, 321},
                                                                    {425, -182, 321}}));
    objects.push_back(vehicle({104, 54}, rgb(40, 165, 70), true, {{480, 722, 334}, {615, -106, 334}}));
    // the pavements
    objects.push_back(walker({56, 112}, rgb(235, 120, 25), {{110, -58, 12}, {260, 300, 12}, {285, 300, 12},
                                                            {405, 722, 12}}));
    objects.push_back(walker({60, 116}, rgb(120, 40, 150), {{330, 722, 457}, {610, -62, 457}}));
}

cv::Mat StreetScene::render(int frame) const {
    // Cloning leaves the painted background untouched, so every frame starts from the same pixels.
    // Objects are drawn in list order, later ones over earlier ones.
    cv::Mat image = background.clone();
    for (const MovingObject& object : objects) {
        cv::Point topLeft;
        if (object.placeAt(frame, topLeft)) object.drawInto(image, topLeft);
    }
    addSensorNoise(image, frame);
    return image;
}

std::vector<StreetScene::Sighting> StreetScene::sightings(int frame) const {
    std::vector<Sighting> seen;
    const cv::Rect picture(0, 0, width, height);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const MovingObject& object = objects[i];
        cv::Point topLeft;
        if (!object.placeAt(frame, topLeft)) continue;
        const cv::Rect box(topLeft, object.size());
        // A box that misses the picture, as before entry, is skipped. A box partly outside is
        // still reported, unclipped, with inside false.
        if ((box & picture).empty()) continue;
        seen.push_back({static_cast<int>(i), cv::Point2d(topLeft) + object.centre(), box, object.area(),
                        (box & picture) == box});
    }
    return seen;
}
