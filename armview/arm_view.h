// The arm view: the arm from the card's feedback, the ghost of its commanded outputs, the tip's
// recent trail and, on the edit screen, the sequence's tip path with its current line, all on a
// floor grid under a camera the user orbits and zooms. It notes what it last drew, so that the
// window redraws only when something in the picture changed.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/canvas.h"
#include "geometry/joint_table.h"
#include "geometry/kinematics.h"
#include "armview/path_crossings.h"
#include "geometry/arm_guard.h"
#include "armview/scene.h"

namespace armpanel {

constexpr int kTrailPoints = 128;                // tip positions kept for the trail
constexpr std::int64_t kTrailUs = 3'000'000;     // how long the trail lasts
constexpr std::int64_t kTrailStepUs = 50'000;    // the tip is sampled at most this often
constexpr double kTrailMinStepMm = 0.5;          // a tip that moved less adds no sample
constexpr double kGhostMinGap = 0.5;             // axis units between outputs and feedback shown

constexpr double kOrbitDegPerPixel = 0.5;
constexpr double kZoomStep = 0.9;                // distance factor of one wheel notch toward the arm
constexpr double kMinDistanceMm = 300.0;
constexpr double kMaxDistanceMm = 3000.0;
constexpr double kMinElevationDeg = 2.0;
constexpr double kMaxElevationDeg = 89.0;
constexpr int kTipGrabPx = 12;                   // a press this near the tip's picture grabs it
constexpr char kViewCaption[] = "drag: turn   wheel: zoom   double-click: reset";
constexpr char kTipCaption[] = "drag the tip: move it   Shift: nearer/farther   wheel: pitch";
constexpr double kWheelPitchDeg = 5.0;           // the gripper's tilt for a wheel notch over its tip

Camera default_camera();

// The gripper's tip under the pointer: marked, the point a drag has taken it to (where the
// teaching device puts it) and the caption's note.
struct TipMark {
    bool marked = false;
    std::optional<Vec3> target;
    std::string note;
    bool operator==(const TipMark&) const = default;
};

// What the arm does at one moment, in axis units (fractions allowed).
struct ArmState {
    double feedback[kAxes];
    double outputs[kAxes];
};

// The sequence as the edit screen holds it; shown only on that screen.
struct SequencePath {
    bool shown = false;
    int current = 0;
    std::vector<std::array<std::uint8_t, kAxes>> lines;
};

class ArmView {
public:
    explicit ArmView(const JointTable& table = default_joint_table());
    const JointTable& table() const { return table_; }

    // The arm at time now: samples the trail and drops what is older than its span.
    void update(const ArmState& arm, std::int64_t now_us);
    void set_path(const SequencePath& path);
    // The axes the card's guard holds and why: each named in red under the caption, its joint
    // marked and the wall it would cross drawn red.
    void set_held(const HeldAxes& held);

    // Camera moves, in view pixels and wheel notches (positive: toward the arm).
    void orbit(int dx, int dy);
    void zoom(int notches);
    void reset_camera();
    const Camera& camera() const { return camera_; }
    // The camera's projection onto a view of that size.
    Projection projection(int width, int height) const { return Projection(camera_, width, height); }
    void set_tip_mark(const TipMark& mark);
    const TipMark& tip_mark() const { return tip_mark_; }
    // The coordinate axes x, y, z from the middle of the base, while the tip is taught in space.
    void show_space_axes(bool shown);
    bool space_axes_shown() const { return space_axes_; }

    // True when the picture would differ from the one last drawn.
    bool changed() const { return changed_; }
    // The next draw is needed whatever changed (a new canvas).
    void invalidate() { changed_ = whole_ = true; }
    // Draws the view over the canvas, which holds the view's last picture: only where that and
    // the new one differ, or all of it after invalidate().
    void draw(Canvas& canvas);
    // A redraw a band at a time: prepare builds the view as it is now for a canvas of that size,
    // and paint_prepared paints it into a canvas's band of rows (of those, where it repaints).
    void prepare(int width, int height);
    void paint_prepared(Canvas& canvas) const;
    // What the prepared picture repaints: where the last one and it cover the kept background,
    // or all of it when the background or the canvas is new.
    const RowSpans& repainted() const { return repaint_; }
    // What is in the view now is being drawn: changed() turns true again at the next change.
    void mark_drawn() { changed_ = false; }

    const ArmFrame& frame() const { return frame_; }

private:
    struct TrailPoint {
        Vec3 tip;
        std::int64_t at_us;
    };
    void add_trail(Scene& scene) const;
    void add_path(Scene& scene) const;
    void paint_background(Canvas& canvas) const;

    // The view built for one redraw: the camera's projection and the scenes, sorted.
    struct Prepared {
        Prepared(const Camera& seen_from, int view_width, int view_height)
            : camera(seen_from), width(view_width), height(view_height), projection(seen_from, view_width, view_height),
              floor(projection), grid(projection), arm(projection) {}
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        Camera camera;
        int width, height;
        bool space_axes = false;  // drawn among the floor's lines
        Projection projection;
        Scene floor, grid, arm;  // painted in this order: the floor and its grid under all else
        std::vector<std::string> caption;  // its lines, broken at spaces to fit the width
        std::vector<std::string> held;     // red lines under the caption: the held axes
        struct Label {
            Vec3 at;  // screen position
            const char* text;
            std::uint32_t colour;
        };
        static int label_x(const Label& l) { return static_cast<int>(l.at.x) + 4; }
        static int label_y(const Label& l) { return static_cast<int>(l.at.y) - 4; }
        std::vector<Label> labels;  // painted over the scenes
    };
    void add_space_axes(Prepared& p) const;
    // What a picture paints over the background: the arm's scene, the labels and the caption.
    RowSpans cover_of(const Prepared& p) const;
    // The floor and its grid (with the space axes, when shown) over the sky, for one camera and
    // view size: a band paints its rows once, and in every redraw after fills the sky and copies
    // the kept part of each row, until the camera, the size or the axes change. Of a row only the
    // columns from the first to the last that differ from the sky are kept.
    struct Background {
        struct Row {
            bool painted = false;
            std::uint32_t sky = 0;   // the row's colour under the floor
            int x0 = 0, x1 = 0;      // the columns kept
            std::size_t at = 0;      // where in `kept` they start
        };
        Camera camera{};
        bool space_axes = false;
        int width = 0, height = 0;
        std::vector<Row> rows;
        std::vector<std::uint32_t> kept;
    };

    JointTable table_;
    Camera camera_;
    ArmState arm_{};
    ArmFrame frame_{}, ghost_{};
    bool ghost_shown_ = false;
    TrailPoint trail_[kTrailPoints];
    int trail_first_ = 0, trail_count_ = 0;
    std::int64_t now_us_ = 0;
    SequencePath path_;
    std::vector<Vec3> path_tips_;
    PathCrossings path_crossings_;  // the path's moves that cross a limit or wall
    HeldAxes held_;
    void add_held(Prepared& p) const;
    static int held_line_y(const Prepared& p, std::size_t i);
    TipMark tip_mark_;
    bool space_axes_ = false;
    bool changed_ = true;
    bool whole_ = true;  // the next picture is painted whole
    std::optional<Prepared> prepared_;
    RowSpans cover_, repaint_;  // what the prepared picture covers over the background, and repaints
    bool cover_known_ = false;  // cover_ is the prepared picture's
    mutable Background background_;  // filled as the bands are painted
};

}  // namespace armpanel
