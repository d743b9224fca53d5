/*
 * Holds what the view shows (arm, tip trail, sequence path, held axes, camera) and draws it in two
 * steps. The setters record state and raise changed_; prepare builds sorted scenes from it and
 * works out which pixels differ from the last picture, and paint_prepared repaints those. Floor
 * and grid come from a background kept row by row, which stays good while camera, size and space
 * axes do. Repainting only the differences relies on the canvas still holding the previous
 * picture.
 */
#include "armview/arm_view.h"

#include <algorithm>
#include <cmath>

#include "armview/arm_model.h"
#include "platform/font.h"
#include "text/wrapped_lines.h"

namespace armpanel {
namespace {

constexpr double kGridHalfMm = 400.0;
constexpr double kGridStepMm = 50.0;
constexpr std::uint32_t kSkyTop = rgb(34, 40, 52);
constexpr std::uint32_t kSkyBottom = rgb(70, 78, 94);
constexpr std::uint32_t kFloor = rgb(92, 98, 108);
constexpr std::uint32_t kGrid = rgb(128, 134, 146);
constexpr std::uint32_t kGridAxis = rgb(160, 166, 178);
constexpr std::uint32_t kTrail = rgb(255, 214, 64);
constexpr std::uint32_t kPath = rgb(72, 210, 240);
constexpr std::uint32_t kPathCrossing = rgb(240, 40, 40);  // a move that crosses a limit or wall
constexpr std::uint32_t kHeld = rgb(255, 64, 64);          // a held axis, its joint and its wall
constexpr int kHeldMarker = 14;
constexpr int kHeldWidth = 2;
constexpr std::uint32_t kCurrentLine = rgb(255, 255, 255);
constexpr std::uint32_t kCaption = rgb(200, 206, 218);
constexpr int kGhostAlpha = 96;
constexpr int kTrailWidth = 2;
constexpr int kPathWidth = 2;
constexpr int kPathMarker = 5;
constexpr int kCurrentMarker = 12;
constexpr std::uint32_t kTipMarkColour = rgb(120, 255, 140);
constexpr int kTipMarker = 2 * kTipGrabPx;
constexpr int kTargetMarker = 7;
constexpr double kAxisArrowMm = 200.0;   // the coordinate axes' length
constexpr int kAxisWidth = 2;

constexpr int kCaptionX = 6, kCaptionY = 6;
constexpr int kCaptionLineStep = kGlyphSize + 2;

constexpr ArmColours kSolid{rgb(96, 100, 112), rgb(236, 142, 40), rgb(60, 62, 70), rgb(200, 204, 212), kOpaque};
constexpr ArmColours kGhost{rgb(150, 210, 255), rgb(150, 210, 255), rgb(150, 210, 255), rgb(150, 210, 255),
                            kGhostAlpha};

// Compares exactly, without a tolerance: the kept background fits one camera only, and a slightly
// turned one would leave the arm on a stale floor.
bool same_camera(const Camera& a, const Camera& b) {
    return a.target.x == b.target.x && a.target.y == b.target.y && a.target.z == b.target.z &&
           a.azimuth_deg == b.azimuth_deg && a.elevation_deg == b.elevation_deg && a.distance_mm == b.distance_mm;
}

void add_text_cover(RowSpans& cover, int x, int y, const char* text) {
    cover.add({x, y, x + text_width(text), y + kGlyphSize});
}

// The caption's lines in a view this wide: broken at spaces where a line would pass the right
// margin (a narrow arm window).
std::vector<std::string> caption_lines(const std::string& text, int view_width) {
    // At least one column is asked for: in a view narrower than its two margins a negative count
    // would become a huge size_t.
    return wrapped_lines(text, static_cast<std::size_t>(std::max(1, (view_width - 2 * kCaptionX) / kGlyphSize)));
}

}  // namespace

Camera default_camera() { return Camera{{0, 0, 160}, -35.0, 24.0, 800.0}; }

ArmView::ArmView(const JointTable& table) : table_(table), camera_(default_camera()) {
    // Gives frame_ and ghost_ a pose from the start, since prepare may run before the first
    // update.
    for (int i = 0; i < kAxes; ++i) arm_.feedback[i] = arm_.outputs[i] = kAxisCentre;
    frame_ = ghost_ = arm_frame(arm_.feedback, table_);
}

// The poses are worked out again only when an axis value differs, but the trail is aged and
// sampled on every call. The time is kept because add_trail fades by it.
void ArmView::update(const ArmState& arm, std::int64_t now_us) {
    now_us_ = now_us;
    if (!std::equal(std::begin(arm.feedback), std::end(arm.feedback), std::begin(arm_.feedback)) ||
        !std::equal(std::begin(arm.outputs), std::end(arm.outputs), std::begin(arm_.outputs))) {
        arm_ = arm;
        frame_ = arm_frame(arm_.feedback, table_);
        ghost_ = arm_frame(arm_.outputs, table_);
        ghost_shown_ = false;
        // One axis with a large enough gap is enough to show the ghost; smaller gaps would only
        // draw it inside the solid arm.
        for (int i = 0; i < kAxes; ++i) ghost_shown_ |= std::fabs(arm_.outputs[i] - arm_.feedback[i]) >= kGhostMinGap;
        changed_ = true;
    }
    // an old sample goes; the picture changes only if it ended a drawn stretch of the trail
    while (trail_count_ > 0 && now_us - trail_[trail_first_].at_us > kTrailUs) {
        // The stretch that ends with this sample runs to the next newer one or, for the last
        // sample, to the tip itself.
        const Vec3 newer = trail_count_ > 1 ? trail_[(trail_first_ + 1) % kTrailPoints].tip : frame_.tip;
        changed_ |= length(newer - trail_[trail_first_].tip) > 0;
        // The trail is a ring: from the last slot the first index wraps to 0, and the samples stay
        // where they are.
        trail_first_ = (trail_first_ + 1) % kTrailPoints;
        --trail_count_;
    }
    const TrailPoint* last = trail_count_ ? &trail_[(trail_first_ + trail_count_ - 1) % kTrailPoints] : nullptr;
    // A new sample needs both enough time and enough travel since the newest one. Ageing is done
    // above this return, so the trail also runs out while the arm rests.
    if (last && (now_us - last->at_us < kTrailStepUs || length(frame_.tip - last->tip) < kTrailMinStepMm)) return;
    // A full ring gives up its oldest sample; otherwise the write below would land on that slot
    // while the count grew past the array.
    if (trail_count_ == kTrailPoints) {
        trail_first_ = (trail_first_ + 1) % kTrailPoints;
        --trail_count_;
    }
    // a sample where the tip is draws nothing until the tip moves on (a change of its own)
    trail_[(trail_first_ + trail_count_) % kTrailPoints] = {frame_.tip, now_us};
    ++trail_count_;
}

void ArmView::set_path(const SequencePath& path) {
    if (path.shown == path_.shown && path.current == path_.current && path.lines == path_.lines) return;
    path_ = path;
    // Bounds the work and the picture; path_tips_ and the crossings are both made from the
    // shortened list.
    if (path_.lines.size() > kSequenceLines) path_.lines.resize(kSequenceLines);
    path_tips_.clear();
    for (const auto& line : path_.lines) {
        double axes[kAxes];
        for (std::size_t i = 0; i < kAxes; ++i) axes[i] = line[i];
        path_tips_.push_back(arm_frame(axes, table_).tip);
    }
    // Has to see the same lines as path_tips_, because add_path looks up both with one index.
    path_crossings_.update(path_.lines, table_);
    changed_ = true;
}

void ArmView::orbit(int dx, int dy) {
    // fmod keeps the angle small over long drags and keeps its sign: 370 becomes 10, -370 becomes
    // -10.
    camera_.azimuth_deg = std::fmod(camera_.azimuth_deg - dx * kOrbitDegPerPixel, 360.0);
    camera_.elevation_deg =
        std::clamp(camera_.elevation_deg + dy * kOrbitDegPerPixel, kMinElevationDeg, kMaxElevationDeg);
    changed_ = true;
}

void ArmView::zoom(int notches) {
    // Each notch multiplies the distance, so three notches one way and three back return to the
    // same place unless a limit was hit between.
    camera_.distance_mm = std::clamp(camera_.distance_mm * std::pow(kZoomStep, notches), kMinDistanceMm, kMaxDistanceMm);
    changed_ = true;
}

void ArmView::reset_camera() {
    camera_ = default_camera();
    changed_ = true;
}

void ArmView::set_tip_mark(const TipMark& mark) {
    if (mark == tip_mark_) return;
    tip_mark_ = mark;
    changed_ = true;
}

void ArmView::show_space_axes(bool shown) {
    if (shown == space_axes_) return;
    space_axes_ = shown;
    changed_ = true;
}

void ArmView::add_space_axes(Prepared& p) const {
    struct Axis {
        Vec3 end;
        const char* name;
        std::uint32_t colour;
    };
    const Axis axes[] = {{{kAxisArrowMm, 0, 0}, "x", rgb(255, 96, 96)},
                         {{0, kAxisArrowMm, 0}, "y", rgb(96, 230, 96)},
                         {{0, 0, kAxisArrowMm}, "z", rgb(110, 160, 255)}};
    for (const Axis& a : axes) {
        p.grid.add_line({0, 0, 0}, a.end, {a.colour}, kAxisWidth);  // under the arm, as the floor's lines
        const Vec3 cam = p.projection.to_camera(a.end);
        // An end nearer than the near plane, or behind the eye, has no usable screen position, so
        // its letter is left out.
        if (cam.z >= kNearPlaneMm) p.labels.push_back({p.projection.to_screen(cam), a.name, a.colour});
    }
}

void ArmView::add_trail(Scene& scene) const {
    // Starting from the live tip joins the newest sample to the arm, which has usually moved a
    // little since that sample.
    Vec3 prev = frame_.tip;
    // newest first, from the tip back, fading with age
    for (int k = trail_count_ - 1; k >= 0; --k) {
        const TrailPoint& p = trail_[(trail_first_ + k) % kTrailPoints];
        const std::int64_t age = std::clamp<std::int64_t>(now_us_ - p.at_us, 0, kTrailUs);
        // Falls linearly from kOpaque at age 0 to 32 at kTrailUs. Multiplying before dividing
        // matters: in integers age / kTrailUs alone would be 0 until the very end.
        const int alpha = static_cast<int>(kOpaque - (kOpaque - 32) * age / kTrailUs);
        if (length(prev - p.tip) > 0) scene.add_line(prev, p.tip, {kTrail, alpha}, kTrailWidth);
        prev = p.tip;
    }
}

void ArmView::add_path(Scene& scene) const {
    if (!path_.shown || path_tips_.empty()) return;
    for (std::size_t i = 0; i < path_tips_.size(); ++i) {
        // An empty curve means the move to line i crosses nothing and is drawn as a straight line
        // from the line before.
        const std::vector<Vec3>& crossing = path_crossings_.curves()[i];
        if (!crossing.empty()) {
            // where the move really goes, in red, its way between the lines
            for (std::size_t k = 1; k < crossing.size(); ++k)
                scene.add_line(crossing[k - 1], crossing[k], {kPathCrossing}, kPathWidth);
            scene.add_marker(path_tips_[i], kPathMarker, {kPathCrossing});
            continue;
        }
        // The first line has no line before it, so it gets a marker alone.
        if (i > 0) scene.add_line(path_tips_[i - 1], path_tips_[i], {kPath}, kPathWidth);
        scene.add_marker(path_tips_[i], kPathMarker, {kPath});
    }
    // The current line may be absent or lie beyond the lines kept by set_path; then no line is
    // marked.
    if (path_.current >= 0 && path_.current < static_cast<int>(path_tips_.size()))
        scene.add_marker(path_tips_[static_cast<std::size_t>(path_.current)], kCurrentMarker, {kCurrentLine}, true);
}

void ArmView::set_held(const HeldAxes& held) {
    if (held == held_) return;
    held_ = held;
    changed_ = true;
}

// Where held line i goes: under the caption's lines.
int ArmView::held_line_y(const Prepared& p, std::size_t i) {
    return kCaptionY + static_cast<int>(p.caption.size() + i) * kCaptionLineStep;
}

void ArmView::add_held(Prepared& p) const {
    if (!held_.any()) return;
    // Indexed by axis: axes 3 and 4 both belong to the wrist, and axis 0 is marked at the origin.
    const Vec3 joints[kAxes] = {{0, 0, 0}, frame_.shoulder, frame_.elbow, frame_.wrist, frame_.wrist, frame_.tip};
    for (int a = 0; a < kAxes; ++a) {
        if (!held_.held[a]) continue;
        for (const std::string& line : caption_lines(held_text(a, held_.why[a]), p.width)) p.held.push_back(line);
        p.arm.add_marker(joints[a], kHeldMarker, {kHeld});
        // its name at the joint, over the arm that may hide the ring
        const Vec3 cam = p.projection.to_camera(joints[a]);
        if (cam.z >= kNearPlaneMm) p.labels.push_back({p.projection.to_screen(cam), axis_part_name(a), kHeld});
        const ArmLimit& l = held_.why[a];
        if (l.kind == LimitKind::floor) {
            // the floor's edge at its height, round the arm
            const double z = l.at, h = kGridHalfMm;
            const Vec3 c[4] = {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
            for (int i = 0; i < 4; ++i) p.arm.add_line(c[i], c[(i + 1) % 4], {kHeld}, kHeldWidth);
        } else if (l.kind == LimitKind::box && table_.walls.box) {
            // the box's face that would be crossed
            const ArmBox& b = *table_.walls.box;
            const double lo[3] = {b.x0, b.y0, b.z0}, hi[3] = {b.x1, b.y1, b.z1};
            // The two coordinates that span the face: for coordinate 0 they are 1 and 2, for
            // coordinate 2 they are 0 and 1.
            const int u = (l.coordinate + 1) % 3, v = (l.coordinate + 2) % 3;
            Vec3 c[4];
            // Goes round the face as low-low, high-low, high-high, low-high, so joining neighbours
            // draws its edges and not its diagonals.
            for (int i = 0; i < 4; ++i) {
                double q[3];
                q[l.coordinate] = l.at;
                q[u] = (i == 1 || i == 2) ? hi[u] : lo[u];
                q[v] = i >= 2 ? hi[v] : lo[v];
                c[i] = {q[0], q[1], q[2]};
            }
            for (int i = 0; i < 4; ++i) p.arm.add_line(c[i], c[(i + 1) % 4], {kHeld}, kHeldWidth);
        }
    }
}

void ArmView::draw(Canvas& canvas) {
    prepare(canvas.width, canvas.height);
    paint_prepared(canvas);
    mark_drawn();
}

void ArmView::prepare(int width, int height) {
    // over the same background the new picture differs from the last only where either covers
    const bool same_ground = prepared_ && !whole_ && same_camera(prepared_->camera, camera_) &&
                             prepared_->space_axes == space_axes_ && prepared_->width == width &&
                             prepared_->height == height;
    // A request for a whole repaint is used up by this one prepare.
    whole_ = false;
    // Must come before emplace, which destroys the old picture this cover is measured from.
    if (same_ground && !cover_known_) cover_ = cover_of(*prepared_);
    prepared_.emplace(camera_, width, height);
    Prepared& p = *prepared_;
    const Vec3 corners[4] = {{-kGridHalfMm, -kGridHalfMm, 0}, {kGridHalfMm, -kGridHalfMm, 0},
                             {kGridHalfMm, kGridHalfMm, 0}, {-kGridHalfMm, kGridHalfMm, 0}};
    p.floor.add_polygon(corners, 4, {kFloor});
    for (double g = -kGridHalfMm; g <= kGridHalfMm; g += kGridStepMm) {
        // The steps of 50 from -400 are exact in a double, so the middle line compares equal to 0.
        const Style style{g == 0 ? kGridAxis : kGrid};
        p.grid.add_line({g, -kGridHalfMm, 0}, {g, kGridHalfMm, 0}, style);
        p.grid.add_line({-kGridHalfMm, g, 0}, {kGridHalfMm, g, 0}, style);
    }
    if (ghost_shown_) add_arm(p.arm, ghost_, kGhost);
    add_arm(p.arm, frame_, kSolid);
    add_trail(p.arm);
    add_path(p.arm);
    p.space_axes = space_axes_;
    if (space_axes_) add_space_axes(p);
    if (tip_mark_.marked) p.arm.add_marker(frame_.tip, kTipMarker, {kTipMarkColour}, true);
    if (tip_mark_.target) p.arm.add_marker(*tip_mark_.target, kTargetMarker, {kTipMarkColour});
    p.caption = caption_lines(!tip_mark_.note.empty() ? tip_mark_.note : tip_mark_.marked ? kTipCaption : kViewCaption, width);
    add_held(p);
    // Sorting waits until everything has been added; paint_sorted then draws in this order, with
    // nearer shapes over farther ones.
    for (Scene* scene : {&p.floor, &p.grid, &p.arm}) scene->sort_far_to_near();

    // the cover is found only for a redraw over the same background; after a whole one, when the
    // next one needs it
    cover_known_ = same_ground;
    if (!same_ground) {
        repaint_.fill(width, height);
        return;
    }
    RowSpans cover = cover_of(p);
    // Joins the old cover, where the background must come back, with the new one, where something
    // is drawn. A row covered at 100..150 before and 130..180 now is repainted at 100..180.
    repaint_ = cover_;
    repaint_.add(cover);
    cover_ = std::move(cover);
}

// Has to take in whatever paint_prepared draws over the background, at the same positions, or
// remains of it would stay on the canvas. Floor, grid and space axes are left out: they belong to
// the kept background.
RowSpans ArmView::cover_of(const Prepared& p) const {
    RowSpans cover;
    cover.clear(p.width, p.height);
    p.arm.add_cover(cover);
    for (const Prepared::Label& l : p.labels) add_text_cover(cover, Prepared::label_x(l), Prepared::label_y(l), l.text);
    for (std::size_t i = 0; i < p.caption.size(); ++i)
        add_text_cover(cover, kCaptionX, kCaptionY + static_cast<int>(i) * kCaptionLineStep, p.caption[i].c_str());
    for (std::size_t i = 0; i < p.held.size(); ++i)
        add_text_cover(cover, kCaptionX, held_line_y(p, i), p.held[i].c_str());
    return cover;
}

void ArmView::paint_prepared(Canvas& canvas) const {
    if (prepared_) {
        // The background goes first because the ghost and the trail are translucent: over their
        // own old pixels they would blend a second time.
        paint_background(canvas);
        prepared_->arm.paint_sorted(canvas);
    } else {
        // Before the first prepare there is only the sky and the view's caption to show.
        fill_gradient(canvas, 0, canvas.height, kSkyTop, kSkyBottom);
    }
    if (prepared_)
        for (const Prepared::Label& l : prepared_->labels) draw_text(canvas, Prepared::label_x(l), Prepared::label_y(l), l.text, l.colour);
    const std::vector<std::string> lines = prepared_ ? prepared_->caption : caption_lines(kViewCaption, canvas.width);
    for (std::size_t i = 0; i < lines.size(); ++i)
        draw_text(canvas, kCaptionX, kCaptionY + static_cast<int>(i) * kCaptionLineStep, lines[i].c_str(), kCaption);
    if (prepared_)
        for (std::size_t i = 0; i < prepared_->held.size(); ++i)
            draw_text(canvas, kCaptionX, held_line_y(*prepared_, i), prepared_->held[i].c_str(), kHeld);
}

// The canvas's band of rows where the picture is repainted: the sky, then the floor and grid from
// the kept background, painted there first (whole rows) in the rows it lacks.
void ArmView::paint_background(Canvas& canvas) const {
    // This const method changes the kept background, so bands have to be painted one after
    // another, not at the same time.
    Background& b = background_;
    if (b.width != canvas.width || b.height != canvas.height || !same_camera(b.camera, prepared_->camera) ||
        b.space_axes != prepared_->space_axes) {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        if (b.width != canvas.width || b.height != canvas.height)
            std::vector<std::uint32_t>().swap(b.kept);  // another size: what a larger one kept goes back
        b.camera = prepared_->camera;
        b.space_axes = prepared_->space_axes;
        b.width = canvas.width;
        b.height = canvas.height;
        // Marks every row as not yet painted; each is filled in when a band first reaches it.
        b.rows.assign(static_cast<std::size_t>(canvas.height), Background::Row{});
        b.kept.clear();
        // room for the whole view at once: only the pages of what is kept are ever touched
        b.kept.reserve(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height));
    }
    const int top = canvas.first_row(), end = canvas.end_row();
    std::uint32_t* px = canvas.data();
    const std::size_t width = static_cast<std::size_t>(canvas.width);
    for (int row = top; row < end;) {
        const Background::Row& kept = b.rows[static_cast<std::size_t>(row)];
        if (kept.painted) {
            // A kept row outside the repaint spans is left alone, as it already shows the right
            // pixels.
            if (repaint_.touched(row)) {
                std::uint32_t* line = px + static_cast<std::size_t>(row) * width;
                const int x0 = repaint_.x0(row), x1 = repaint_.x1(row);
                std::fill(line + x0, line + x1, kept.sky);
                // Only the overlap is copied over the sky: with 40..200 kept and 100..250 to
                // repaint, sky fills 100..250 and then 100..200 is copied from 60 pixels into the
                // kept stretch.
                const int k0 = std::max(x0, kept.x0), k1 = std::min(x1, kept.x1);
                if (k0 < k1)
                    std::copy_n(b.kept.begin() + static_cast<std::ptrdiff_t>(kept.at + static_cast<std::size_t>(k0 - kept.x0)),
                                k1 - k0, line + k0);
            }
            ++row;
            continue;
        }
        // Gathers neighbouring rows that are missing, so the floor and grid are painted once for
        // the run and not once per row.
        int run = row;
        while (run < end && !b.rows[static_cast<std::size_t>(run)].painted) ++run;
        const int band_top = canvas.band_top, band_bottom = canvas.band_bottom;
        // Narrows the canvas to the run, so rows already kept are not painted over. The gradient
        // still spans the full height, which makes a row's colour the same whatever band it is
        // painted in.
        canvas.band_top = row;
        canvas.band_bottom = run;
        fill_gradient(canvas, 0, canvas.height, kSkyTop, kSkyBottom);
        std::vector<std::uint32_t> sky;  // each row one colour, before the floor is painted over it
        // Has to be read before the scenes are painted, as the floor may cover the first pixel.
        for (int r = row; r < run; ++r) sky.push_back(px[static_cast<std::size_t>(r) * width]);
        for (const Scene* scene : {&prepared_->floor, &prepared_->grid}) scene->paint_sorted(canvas);
        canvas.band_top = band_top;
        canvas.band_bottom = band_bottom;
        // Advances the outer loop's row, which therefore goes on after the run; first remembers
        // where sky begins.
        for (const int first = row; row < run; ++row) {
            const std::uint32_t* line = px + static_cast<std::size_t>(row) * width;
            const std::uint32_t under = sky[static_cast<std::size_t>(row - first)];
            // Trims the sky from both ends. A row of sky alone ends with x0 and x1 both at the
            // width and keeps no pixels.
            int x0 = 0, x1 = canvas.width;
            while (x0 < x1 && line[x0] == under) ++x0;
            while (x1 > x0 && line[x1 - 1] == under) --x1;
            // The size before the insert is where this row's pixels will start, so the two
            // statements cannot change places.
            b.rows[static_cast<std::size_t>(row)] = {true, under, x0, x1, b.kept.size()};
            b.kept.insert(b.kept.end(), line + x0, line + x1);
        }
    }
}

}  // namespace armpanel
