// The teaching device: six channels that feed the simulated card's simulator inputs, set by
// sliders (drag, ±1 nudges, "Centre") and by a gamepad whose sticks, triggers and pad move
// them at a rate set by how far they are pushed, so the arm holds where it is when let go.
//
// Gamepad: left stick across: channel 0 (base); left stick up/down: channel 1 (shoulder);
// right stick up/down: channel 2 (elbow); right stick across: channels 3 and 4 apart (the
// wrist turns); pad up/down: channels 3 and 4 together (the wrist bends); right trigger opens,
// left trigger closes channel 5 (gripper); Start centres all six. Back switches to space mode,
// where the gripper's tip moves in straight lines: left stick x (up: forward) and y (left: to the
// arm's left), right stick up/down z, pad up/down the tool pitch, right stick across the wrist
// turn, the triggers the gripper; the channels are the joints found for the tip.
#pragma once
#include <cstdint>

#include "geometry/inverse_kinematics.h"
#include "backends/simcard/simulated_card.h"

namespace armpanel {

constexpr int kTeachChannels = kCardAxes;  // one for each simulator channel
constexpr double kPadFullRate = 128.0;     // channel units per second, stick pushed all the way
constexpr int kPadAxisMax = 32767;         // a stick or trigger pushed all the way
constexpr int kPadDeadZone = 4000;         // a stick at rest reads up to about this much
constexpr double kPadFullSpeedMm = 100.0;  // space mode: tip mm per second, stick pushed all the way
constexpr double kPadFullPitchDeg = 45.0;  // space mode: pitch degrees per second, pad held

// `count` follows the last of each: the number of sticks and triggers, and of buttons.
enum class PadAxis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };
enum class PadButton { pad_up, pad_down, start, back, count };
constexpr int kPadAxes = static_cast<int>(PadAxis::count);
constexpr int kPadButtons = static_cast<int>(PadButton::count);

class TeachDevice {
public:
    // The channels start where the card's simulator inputs are.
    explicit TeachDevice(SimulatedCard& card, const JointTable& table = default_joint_table());

    // Moves the channels on to time now at the gamepad's rates, adopts values someone else put
    // into the card, and hands any change to the card at once.
    void advance(std::int64_t now_us);

    void set_channel(int channel, int value, std::int64_t now_us);  // held to 0..255
    void nudge(int channel, int delta, std::int64_t now_us);
    void centre(std::int64_t now_us);
    // Moves the tip toward a goal as a drag does: the channels take the joints found for the
    // last reachable point on the straight way there, the goal's pitch held or, free, let go
    // where it cannot be kept (tip() then has the pitch taken). Returns why the goal itself is
    // not reached.
    TipFault move_tip(const TipGoal& goal, std::int64_t now_us, Pitch pitch = Pitch::held);
    // Where the channels put the tip.
    TipGoal tip() const;
    // Raw readings as the game controller gives them: sticks -32768..32767 (down and right
    // positive), triggers 0..32767.
    void set_pad_axis(PadAxis axis, int raw, std::int64_t now_us);
    void set_pad_button(PadButton button, bool down, std::int64_t now_us);
    // The gamepad went away: everything it held is let go.
    void release_pad(std::int64_t now_us);

    int channel(int i) const;
    // True while a stick, trigger or button is away from rest.
    bool pad_moving() const;
    // The gamepad moves the tip in space (else each joint).
    bool space_mode() const { return space_; }
    // Why the last move in space stopped short, or none.
    TipFault space_fault() const { return space_fault_; }

private:
    double deflection(PadAxis axis) const;
    double pressed(PadButton button) const;
    double rate(int channel) const;
    void move_in_space(double seconds, std::int64_t now_us);
    void send();

    SimulatedCard& card_;
    JointTable table_;
    bool space_ = false;
    TipGoal space_goal_{};   // the way the sticks lead, kept while the pose is out of the solver's reach
    TipFault space_fault_ = TipFault::none;
    double value_[kTeachChannels];
    std::uint8_t sent_[kTeachChannels];
    int axis_[kPadAxes] = {};
    bool button_[kPadButtons] = {};
    std::int64_t last_us_ = 0;
};

}  // namespace armpanel
