// A small 3-D painter: a camera orbiting a target, flat-shaded boxes, lines and markers in world
// millimetres, clipped at the near plane, projected in perspective and painted far to near.
#pragma once
#include <cstdint>
#include <vector>

#include "picture/canvas.h"
#include "armview/row_spans.h"
#include "geometry/vec3.h"

namespace armpanel {

constexpr double kNearPlaneMm = 10.0;  // nothing nearer the eye than this is drawn
constexpr int kPolygonCorners = 8;     // a face clipped by the near plane has at most 5

struct Camera {
    Vec3 target;
    double azimuth_deg;    // from +x toward +y, about the vertical through the target
    double elevation_deg;  // above the floor
    double distance_mm;    // from the target
};

// The camera's eye and axes, and its projection onto a view of a given size.
class Projection {
public:
    Projection(const Camera& camera, int width, int height);
    // Camera space: x right, y up, z the distance along the line of sight.
    Vec3 to_camera(Vec3 world) const;
    // Pixel position (and the camera-space depth in z) of a camera-space point in front of the eye.
    Vec3 to_screen(Vec3 cam) const;
    Vec3 eye() const { return eye_; }
    // The camera's axes in the world (right, up, and ahead along the line of sight) and its focal
    // length in pixels: a pixel at depth d spans d / focal millimetres.
    Vec3 right() const { return right_; }
    Vec3 up() const { return up_; }
    Vec3 ahead() const { return ahead_; }
    double focal() const { return focal_; }
    // Unit vector from the eye's upper left, over its shoulder: what lights the scene.
    Vec3 light() const { return light_; }

private:
    Vec3 eye_, right_, up_, ahead_, light_;
    double focal_, cx_, cy_;
};

struct Style {
    std::uint32_t colour;
    int alpha = kOpaque;
};

class Scene {
public:
    explicit Scene(const Projection& projection) : projection_(projection) {}

    // A box from `start` along `along` (its length is the box's length), `wide` across in the
    // direction `across` and `deep` across both, centred on that line.
    void add_box(Vec3 start, Vec3 along, Vec3 across, double wide, double deep, Style style);
    // A flat polygon (up to kPolygonCorners corners), lit as seen from either side.
    void add_polygon(const Vec3* corners, int count, Style style);
    void add_line(Vec3 a, Vec3 b, Style style, int width = 1);
    // A square `size` pixels wide centred on the point; hollow draws only its outline.
    void add_marker(Vec3 at, int size, Style style, bool hollow = false);
    // Paints everything, far to near, then forgets it.
    void paint(Canvas& canvas);
    // The same in two steps, for a picture painted a band at a time: sorted once, painted per band.
    void sort_far_to_near();
    void paint_sorted(Canvas& canvas) const;
    // Adds the pixels its painting may change (a pixel to spare round each item's bounds).
    void add_cover(RowSpans& spans) const;

private:
    enum class Kind { face, line, marker, hollow_marker };
    struct Item {
        Kind kind;
        double depth;           // camera distance of the middle, for painting far to near
        int order;              // order of adding, so that equal depths paint the same way each time
        std::uint32_t colour;
        int alpha;
        int width;              // line width or marker size
        int count;              // corners of a face
        Vec3 points[kPolygonCorners];  // screen x, y and depth
    };
    void add_face(const Vec3* cam, int count, Vec3 normal, Style style);
    std::uint32_t shade(std::uint32_t colour, Vec3 normal) const;

    const Projection& projection_;
    std::vector<Item> items_;
};

}  // namespace armpanel
