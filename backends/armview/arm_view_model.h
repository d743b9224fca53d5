// What the arm window shows and does, without the window: the arm view over the teaching
// device's panel, fed from the simulated card (and the program's sequence), driven by mouse
// input in window pixels. The window back end and the replay runner both draw it from here.
#pragma once
#include <cstdint>

#include "backends/armview/arm_view.h"
#include "picture/canvas.h"
#include "backends/armview/teach_device.h"
#include "backends/armview/teach_panel.h"
#include "backends/simcard/simulated_card.h"

namespace armpanel {

constexpr int kArmWindowWidth = 640;
constexpr int kArmWindowHeight = 480 + kTeachPanelHeight;  // the view at 640 x 480, the panel under it
constexpr int kArmWindowMinWidth = 320;
constexpr int kArmWindowMinHeight = kTeachPanelHeight + 120;

// The program's sequence as the path shows it (and whether the edit screen is up).
using SequenceSource = SequencePath (*)();

class ArmViewModel {
public:
    ArmViewModel(SimulatedCard& card, const JointTable& table, SequenceSource sequence = nullptr);

    // The teaching device moves on, then the view takes the card's arm and the sequence.
    void advance(std::int64_t now_us);

    void resize(int width, int height);
    int width() const { return canvas_.width; }
    int height() const { return canvas_.height; }

    // Mouse input, window pixels; clicks counts a double click as 2.
    void mouse_down(int x, int y, int clicks, std::int64_t now_us);
    void mouse_up(std::int64_t now_us);
    void mouse_move(int x, int y, std::int64_t now_us);
    void wheel(int x, int y, int notches, std::int64_t now_us);
    void set_pad_connected(bool connected) { pad_connected_ = connected; }

    // True when the picture differs from the one last drawn.
    bool needs_redraw() const;
    // Redraws what changed and returns the whole window's pixels.
    const Canvas& draw();
    // The same a band at a time: begin_draw takes the picture as it is now and sets the rows to
    // redraw (drawn_top, drawn_bottom); each draw_rows paints those of its rows. A change after
    // begin_draw shows in the next redraw.
    void begin_draw();
    void draw_rows(int top, int bottom);
    const Canvas& pixels() const { return canvas_; }
    // The rows the last draw changed: [top, bottom).
    int drawn_top() const { return drawn_top_; }
    int drawn_bottom() const { return drawn_bottom_; }

    TeachDevice& teach() { return teach_; }
    ArmView& view() { return view_; }

private:
    enum class Drag { none, orbit, slider, centre };
    TeachPanelLayout layout() const { return {view_canvas_.height, canvas_.width}; }
    TeachPanelLook look() const;

    SimulatedCard& card_;
    TeachDevice teach_;
    ArmView view_;
    SequenceSource sequence_;
    Canvas canvas_, view_canvas_;  // the view paints the top rows of canvas_ (lent to view_canvas_)
    TeachPanelLook drawn_look_{};
    bool panel_drawn_ = false;
    bool view_pending_ = false, panel_pending_ = false;  // what the redraw begun paints
    TeachPanelLook pending_look_{};
    int drawn_top_ = 0, drawn_bottom_ = 0;
    bool pad_connected_ = false;
    Drag drag_ = Drag::none;
    int drag_channel_ = -1;
    int last_x_ = 0, last_y_ = 0;
};

}  // namespace armpanel
