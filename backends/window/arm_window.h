// The arm window ("armpanel — arm"): the arm view and the teaching device's panel, drawn in
// software, fed by the mouse over it and by a hot-plugged gamepad. At its own size the picture
// is painted straight into SDL's window surface; enlarged, on X, into memory shared with the X
// server, which enlarges it into the window (elsewhere SDL's surface takes it enlarged).
#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "armview/arm_view_model.h"
#include "backends/window/window_companion.h"
#include "backends/window/window_geometry.h"
#include "backends/window/x11_connection.h"
#include "backends/window/x11_scaled_picture.h"

struct SDL_Window;
struct SDL_KeyboardEvent;
struct SDL_Surface;
struct _SDL_GameController;

namespace armpanel {

// The caption says how the window comes back once closed (a key the window host takes for itself).
constexpr char kArmWindowTitle[] = "armpanel \xE2\x80\x94 arm (Ctrl+F12 in the panel reopens it)";
constexpr std::int64_t kArmFramePeriodUs = 33'000;  // the arm window is drawn at most this often
// The teaching device and the view follow the pointer, the gamepad and the arm this often: at the
// frame's pace, each follow drawn in the same wake-up as the frame that shows it.
constexpr std::int64_t kArmFollowUs = kArmFramePeriodUs;
// A drag follows its motion events, and asks the X server where the pointer and its button are
// at most this often while they come (at every follow when none came).
constexpr std::int64_t kArmDragCheckUs = 100'000;
constexpr CompanionSize kArmWindowSize{kArmWindowWidth, kArmWindowHeight, kArmWindowMinHeight, kArmWindowMinWidth};
// A redraw goes to the window a band of rows at a time, as many as the time given fits by the
// cost of a row so far: it starts high, rises half way to what a dearer band took and falls
// slowly; held under a ceiling, so that one band slowed by the system cannot stop the redraws.
constexpr std::int64_t kArmRowCostStartNs = 4'000;
constexpr std::int64_t kArmRowCostMaxNs = 16'000;
constexpr int kArmRowCostFallShift = 3;  // falls by an eighth of the way to a cheaper band
constexpr int kArmLeastBandRows = 32;    // a band smaller than this waits for more time
constexpr int kArmScaledChunkRows = 16;  // model rows enlarged at a time on their way to the surface

class ArmWindow final : public WindowCompanion {
public:
    // On the simulated card the sliders teach; on any other the view shows its arm alone.
    ArmWindow(SimulatedCard& card, const JointTable& table, SequenceSource sequence);
    ArmWindow(ArmReadout& arm, const JointTable& table, SequenceSource sequence);
    ~ArmWindow() override;
    ArmWindow(const ArmWindow&) = delete;
    ArmWindow& operator=(const ArmWindow&) = delete;

    // Opens the window at `place` (empty: where the desktop puts it; SDL's video is up), its
    // picture and input at a whole `scale`; false with the reason in error().
    bool open(const WindowRect& place, int scale = 1);
    const std::string& error() const { return error_; }

    bool handle_event(const SDL_Event& e, std::int64_t now_us) override;
    void tick(std::int64_t now_us, std::int64_t draw_budget_ns) override;
    std::int64_t next_tick_us() const override;
    bool reads_devices() const override { return pad_ != nullptr; }
    bool dragging() const override { return dragging_; }
    void show_again() override;
    void close() override;

    ArmViewModel& model() { return model_; }
    SDL_Window* sdl_window() const { return window_; }
    bool redrawing() const { return redrawing_; }  // a redraw has rows still to go
    std::uint64_t redraws() const { return redraws_; }  // redraws sent out whole

private:
    bool handle_pad_event(const SDL_Event& e, std::int64_t now_us);
    bool calibration_key(const SDL_KeyboardEvent& key, bool down, std::int64_t now_us);
    bool handle_pointer_event(const SDL_Event& e, std::int64_t now_us);
    // A point of window `window_id` in this window's pixels; false when that window is unknown.
    bool to_own(std::uint32_t window_id, int x, int y, int* own_x, int* own_y) const;
    // A motion event's pointer, as SDL reported it.
    struct Motion {
        std::uint32_t window_id;
        int x, y;
        bool left_down;
    };
    bool pointer_now(const Motion* motion, std::int64_t now_us, int* x, int* y, bool* held);
    void follow_drag(const Motion* motion, std::int64_t now_us);
    void end_drag(std::int64_t now_us);
    void shift_changed(bool held, std::int64_t now_us);
    void open_pad(int device_index);
    void paint_in(SDL_Surface* surface);
    bool paint_enlarged(int model_w, int model_h);
    void blacken_margins(int w, int h);
    bool begin_redraw();
    void draw_bands(std::int64_t budget_ns);
    void send_rows(int top, int bottom);
    void send_rect(SDL_Surface* surface, const Rect& changed, int window_w, int window_h);
    void send_scaled(SDL_Surface* surface, const Rect& model_rect);
    // Window pixels as the model's, and the model's size for a window of w x h: never more than
    // the screen holds, whatever size the window is given.
    int to_model(int window_px) const { return window_px / scale_; }
    int model_width(int w) const { return std::max(1, std::min(w, most_w_) / scale_); }
    int model_height(int h) const { return std::max(1, std::min(h, most_h_) / scale_); }
    void fit_model(int w, int h) { model_.paint_into(nullptr, model_width(w), model_height(h)); }

    ArmViewModel model_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    std::uint32_t window_id_ = 0;
    int scale_ = 1;  // each model pixel a square of this many window pixels
    std::vector<std::uint32_t> scaled_;  // a few rows of a band enlarged on their way to the surface
    X11Connection x11_;  // the window's X connection, if it is on X
    X11ScaledPicture enlarged_;    // the canvas's memory where the X server enlarges it
    bool no_enlarging_ = false;    // the X server cannot: SDL's surface takes the picture enlarged
    int most_w_ = INT_MAX, most_h_ = INT_MAX;  // the picture's cap: the screen's size
    bool shown_ = false;      // closing the window hides it; the gamepad still teaches
    bool mapped_ = false;     // made visible, at its first whole picture
    bool stale_ = true;       // exposed or resized: present even if nothing changed
    bool dragging_ = false;   // the left button went down here: the pointer is ours until it comes up
    bool drag_moved_ = false; // the drag's pointer moved since the last tick; its last motion:
    Motion drag_motion_{};
    std::int64_t last_check_us_ = 0;  // when the drag last asked the X server
    _SDL_GameController* pad_ = nullptr;
    std::int32_t pad_id_ = -1;
    std::int64_t last_follow_us_ = -kArmFollowUs;
    bool moving_ = true;      // the last follow found the picture changed: follow on the clock
    std::int64_t last_draw_us_ = -kArmFramePeriodUs;
    bool redrawing_ = false;  // a redraw is under way: rows next_row_..end_row_-1 still to go
    int next_row_ = 0, end_row_ = 0;
    bool send_whole_ = false;  // the redraw sends its rows whole, changed or not
    std::int64_t row_cost_ns_ = kArmRowCostStartNs;
    std::uint64_t redraws_ = 0;
};

}  // namespace armpanel
