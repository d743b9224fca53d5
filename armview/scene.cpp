/*
 * Turns boxes, polygons, lines and markers in the world into a list of screen items and paints
 * them far to near, so that nearer ones cover farther ones. Each add call takes its points to
 * camera space, cuts or drops what lies before the near plane, projects the rest and appends it
 * with a depth. paint sorts, draws and empties the list; painting in bands calls sort_far_to_near
 * once, then paint_sorted for each band, which leaves the list as it was. add_cover reads the same
 * list, so it has to come before paint.
 */
#include "armview/scene.h"

#include <algorithm>
#include <cmath>

namespace armpanel {
namespace {

constexpr double kFocalPerHeight = 1.25;  // focal length in view heights (a moderate lens)
constexpr int kAmbient = 90;              // light every face gets, of 256
constexpr int kDiffuse = 166;             // light a face square to the light gets on top

// Sutherland-Hodgman against z >= near; returns the corners left (0 when all are behind).
int clip_near(const Vec3* in, int n, Vec3* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec3 a = in[i], b = in[(i + 1) % n];
        const bool a_in = a.z >= kNearPlaneMm, b_in = b.z >= kNearPlaneMm;
        if (a_in) out[m++] = a;
        // An edge with one end on each side adds the point where it meets the plane; the size
        // check keeps out within its kPolygonCorners places.
        if (a_in != b_in && m < kPolygonCorners) {
            // The ends lie on opposite sides, so the divisor is not 0. From z 30 to z -10 with the
            // plane at 10, t is -20 / -40 = 0.5.
            const double t = (kNearPlaneMm - a.z) / (b.z - a.z);
            out[m++] = a + (b - a) * t;
        }
        if (m >= kPolygonCorners) break;
    }
    return m;
}

}  // namespace

Projection::Projection(const Camera& camera, int width, int height) {
    const double az = radians(camera.azimuth_deg), el = radians(camera.elevation_deg);
    const Vec3 back{std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
    eye_ = camera.target + back * camera.distance_mm;
    ahead_ = back * -1.0;
    // Crossing with the vertical keeps the horizon level, and needs a line of sight that is not
    // itself vertical.
    right_ = normalized(cross(ahead_, Vec3{0, 0, 1}));
    up_ = cross(right_, ahead_);
    light_ = normalized(right_ * 0.45 - up_ * 0.65 + ahead_ * 0.6);
    focal_ = kFocalPerHeight * height;
    cx_ = width / 2.0;
    cy_ = height / 2.0;
}

Vec3 Projection::to_camera(Vec3 world) const {
    const Vec3 d = world - eye_;
    return {dot(d, right_), dot(d, up_), dot(d, ahead_)};
}

Vec3 Projection::to_screen(Vec3 cam) const {
    // Screen rows count downward while camera y points up, hence the minus. The division needs z
    // above 0, which clipping at the near plane ensures for the scene's items.
    return {cx_ + focal_ * cam.x / cam.z, cy_ - focal_ * cam.y / cam.z, cam.z};
}

std::uint32_t Scene::shade(std::uint32_t colour, Vec3 normal) const {
    // The light vector points the way the light travels, so a face turned toward it has a negative
    // dot product. Square to the light gives 90 + 166 = 256, the full colour; edge on or turned
    // away leaves 90.
    const double lit = std::max(0.0, -dot(normalized(normal), projection_.light()));
    return scaled(colour, kAmbient + static_cast<int>(std::lround(kDiffuse * lit)));
}

void Scene::add_face(const Vec3* cam, int count, Vec3 normal, Style style) {
    Vec3 clipped[kPolygonCorners];
    const int n = clip_near(cam, count, clipped);
    if (n < 3) return;
    // The depth starts at 0 and gathers the mean z of the clipped corners, so a part cut away does
    // not count.
    Item item{Kind::face, 0, static_cast<int>(items_.size()), shade(style.colour, normal), style.alpha, 0, n, {}};
    for (int i = 0; i < n; ++i) {
        item.points[i] = projection_.to_screen(clipped[i]);
        item.depth += clipped[i].z / n;
    }
    items_.push_back(item);
}

void Scene::add_box(Vec3 start, Vec3 along, Vec3 across, double wide, double deep, Style style) {
    // u keeps the whole length while v and w are half widths, so corner 0 is start - v - w and
    // corner 7 is start + u + v + w.
    const Vec3 u = along, v = normalized(across) * (wide / 2), w = normalized(cross(along, across)) * (deep / 2);
    // corner k: bit 0 along, bit 1 across, bit 2 deep
    Vec3 corner[8];
    for (int k = 0; k < 8; ++k)
        corner[k] = start + (k & 1 ? u : Vec3{}) + (k & 2 ? v : v * -1.0) + (k & 4 ? w : w * -1.0);
    struct Face {
        int c[4];
        Vec3 normal;
    };
    // Each face lists its corners in order round the edge, so c[0] and c[2] are opposite and their
    // midpoint is the middle of the face.
    const Face faces[6] = {{{0, 2, 6, 4}, u * -1.0}, {{1, 5, 7, 3}, u}, {{0, 4, 5, 1}, v * -1.0},
                           {{2, 3, 7, 6}, v},        {{0, 1, 3, 2}, w * -1.0}, {{4, 6, 7, 5}, w}};
    const Vec3 centre = start + u * 0.5;
    for (const Face& f : faces) {
        const Vec3 mid = (corner[f.c[0]] + corner[f.c[2]]) * 0.5;
        // mid - centre points out of the box; when it does not point back toward the eye, the face
        // is hidden by the box itself.
        if (dot(mid - projection_.eye(), mid - centre) >= 0) continue;  // faces away from the eye
        Vec3 cam[4];
        for (int i = 0; i < 4; ++i) cam[i] = projection_.to_camera(corner[f.c[i]]);
        add_face(cam, 4, f.normal, style);
    }
}

void Scene::add_polygon(const Vec3* corners, int count, Style style) {
    count = std::min(count, kPolygonCorners);
    // The first three corners set the normal, so there must be at least three and they must not
    // lie on one line.
    Vec3 normal = normalized(cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Turned to the eye's side, so the order of the corners does not change the shading.
    if (dot(normal, corners[0] - projection_.eye()) > 0) normal = normal * -1.0;
    Vec3 cam[kPolygonCorners];
    for (int i = 0; i < count; ++i) cam[i] = projection_.to_camera(corners[i]);
    add_face(cam, count, normal, style);
}

void Scene::add_line(Vec3 a, Vec3 b, Style style, int width) {
    Vec3 ca = projection_.to_camera(a), cb = projection_.to_camera(b);
    if (ca.z < kNearPlaneMm && cb.z < kNearPlaneMm) return;
    // After the swap ca is the end in front, and only cb may need moving up to the plane.
    if (ca.z < kNearPlaneMm) std::swap(ca, cb);
    if (cb.z < kNearPlaneMm) cb = ca + (cb - ca) * ((kNearPlaneMm - ca.z) / (cb.z - ca.z));
    Item item{Kind::line, (ca.z + cb.z) / 2, static_cast<int>(items_.size()), style.colour, style.alpha, width, 2, {}};
    item.points[0] = projection_.to_screen(ca);
    item.points[1] = projection_.to_screen(cb);
    items_.push_back(item);
}

void Scene::add_marker(Vec3 at, int size, Style style, bool hollow) {
    const Vec3 c = projection_.to_camera(at);
    if (c.z < kNearPlaneMm) return;
    Item item{hollow ? Kind::hollow_marker : Kind::marker, c.z, static_cast<int>(items_.size()), style.colour,
              style.alpha, size, 1, {}};
    item.points[0] = projection_.to_screen(c);
    items_.push_back(item);
}

void Scene::paint(Canvas& canvas) {
    sort_far_to_near();
    paint_sorted(canvas);
    items_.clear();
}

void Scene::sort_far_to_near() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // std::sort does not keep equal items in order, so the order of adding settles ties.
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
}

void Scene::paint_sorted(Canvas& canvas) const {
    for (const Item& it : items_) {
        switch (it.kind) {
        case Kind::face: {
            // A face is painted as a fan of triangles from its first corner: five corners give
            // three triangles.
            const SubPoint first = sub_point(it.points[0].x, it.points[0].y);
            for (int i = 1; i + 1 < it.count; ++i)
                fill_triangle(canvas, first, sub_point(it.points[i].x, it.points[i].y),
                              sub_point(it.points[i + 1].x, it.points[i + 1].y), it.colour, it.alpha);
            break;
        }
        case Kind::line:
            draw_line(canvas, it.points[0].x, it.points[0].y, it.points[1].x, it.points[1].y, it.colour, it.width,
                      it.alpha);
            break;
        case Kind::marker:
        case Kind::hollow_marker: {
            const int x = static_cast<int>(std::lround(it.points[0].x)) - it.width / 2;
            const int y = static_cast<int>(std::lround(it.points[0].y)) - it.width / 2;
            if (it.kind == Kind::marker) fill_rect(canvas, x, y, it.width, it.width, it.colour, it.alpha);
            else frame_rect(canvas, x, y, it.width, it.width, it.colour);
            break;
        }
        }
    }
}

void Scene::add_cover(RowSpans& spans) const {
    for (const Item& it : items_) {
        double x0 = it.points[0].x, x1 = x0, y0 = it.points[0].y, y1 = y0;
        for (int i = 1; i < it.count; ++i) {
            x0 = std::min(x0, it.points[i].x);
            x1 = std::max(x1, it.points[i].x);
            y0 = std::min(y0, it.points[i].y);
            y1 = std::max(y1, it.points[i].y);
        }
        // a line's pen and a marker's square reach `width` pixels from its points
        const double reach = it.kind == Kind::face ? 0 : it.width;
        // Points close to the near plane can project very far out, and turning a double beyond
        // int's range into an int is undefined; the limit lies far outside a view and RowSpans
        // clips the rest.
        auto px = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
        // The end columns and rows are exclusive, so + 2 covers the last pixel and one to spare,
        // as - 1 does at the start.
        spans.add({px(std::floor(x0 - reach)) - 1, px(std::floor(y0 - reach)) - 1, px(std::ceil(x1 + reach)) + 2,
                   px(std::ceil(y1 + reach)) + 2});
    }
}

}  // namespace armpanel
