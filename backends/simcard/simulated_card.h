// A simulated interface card: six axis outputs, channel select and trigger, the simulator's
// six channels and an arm whose feedback moves toward the outputs at a settable speed.
// The arm follows its targets by the times handed to it (every access, and advance from a host
// or a view between accesses); it keeps no clock of its own. Each axis's motion is worked out
// from where and when its last move began, so the position at a time does not depend on how
// often the card was asked on the way.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "armio/arm_card.h"
#include "armio/arm_readout.h"
#include "platform/card.h"
#include "platform/card_registers.h"
#include "motion/motion_profile.h"

namespace armpanel {

constexpr double kCardDefaultSpeed = 100.0;      // axis units per second
constexpr std::uint32_t kCardNoiseSeed = 12345;  // noise repeats from run to run

// A fault of the card's feedback, switched on by a parameter.
enum class CardFault {
    none,
    frozen,  // the arm stops following the outputs: the feedback holds still
    noise,   // feedback jitters by up to `noise` units around the arm's position
};

// How a servo of the emulated arm is truly mounted, against what servo.txt and arm.txt take it
// to be: for a position p of its shaft (axis units of servo.txt's pulse range) it stands where
// the files would put 128 + scale * (p - 128) + offset, and, for a servo that does not turn
// evenly, bow * (1 - ((p - 128) / 128)^2) further: that many units at the middle of its travel,
// none at its ends. An offset, another scale, a negative scale for a servo mounted the other way
// round. Its feedback reads where it truly stands.
struct TrueMount {
    double offset = 0;
    double scale = 1;
    double bow = 0;
    bool operator==(const TrueMount&) const = default;
};
constexpr double kMountMaxScale = 4.0;        // a mount's scale lies within -4..4, not 0
constexpr double kMountMaxOffset = kAxisMax;  // and its offset within -255..255 axis units

// The files the program reads now, against those a mount is given against, for an emulated arm
// that stays the same arm whatever servo.txt and arm.txt become (a calibration saved, the program
// started again): `shaft` takes an axis's output in the files' axis units to the mounts' (through
// the pulse each gives it), `seen` the whole arm's positions in the mounts' units to the values the
// files give its joints' angles (the wrist's pair together). Unset: the files are those the mounts
// are given against.
struct FilesFrame {
    std::function<double(int axis, double output)> shaft;
    std::function<void(double (&at)[kCardAxes])> seen;
};

struct CardOptions {
    CardFault fault = CardFault::none;
    int noise = 0;
    std::uint32_t seed = kCardNoiseSeed;
};

class SimulatedCard final : public ArmCard, public ArmReadout {
public:
    explicit SimulatedCard(CardOptions options = {});
    ~SimulatedCard() override;

    bool needs_real_spacing() const override { return false; }  // it moves by the times it is given

    // Moves the arm on to time now_us at the speed in force (earlier times are ignored).
    // The setters below act at the last time reached; advance first to act later.
    void advance(std::int64_t now_us);

    // Axis units per second toward the outputs; 0 holds the arm still.
    void set_speed(double units_per_second);
    // The arm follows every output at once from now on.
    void set_instant();
    void set_simulator(const std::uint8_t (&channels)[kCardAxes]);
    // Puts the arm (its feedback) at once at this position; it then moves on toward the outputs.
    void set_arm(const std::uint8_t (&axes)[kCardAxes]);
    void set_fault(CardFault fault, int noise = 0);
    // A speed and acceleration limit of one axis, in axis units (the default: none, the card's
    // speed alone); its moves then ramp up and down as a real servo's would. With any limit set,
    // the axes whose outputs change in one pass (up to the last axis's write) are paced to arrive
    // together, the slowest under its limit setting the time, as a servo controller paces them.
    void set_axis_limit(int axis, const MotionLimits& limit);
    // The least time of a pass's move (servo.txt's move_ms); the moves are then paced as above.
    void set_move_ms(int ms);
    // The servo of one axis mounted otherwise than the files say (the default: as they say).
    void set_true_mount(int axis, const TrueMount& mount);
    void set_files_frame(FilesFrame frame) { frame_ = std::move(frame); }
    // An axis held at a value beside the program (a calibration moving its servo): the program's
    // writes to it are set aside. Let go (nullopt), the servo stays where it was held until the
    // program commands that axis something new.
    void hold_axis(int axis, std::optional<std::uint8_t> value);
    // Where the axis's servo truly stands, in the files' axis units (0..255, fractions kept).
    double true_position(int axis) const;

    std::uint8_t output(int axis) const { return outputs_[axis]; }
    double position(int axis) const { return position_[axis]; }
    std::uint8_t simulator(int axis) const { return simulator_[axis]; }
    // The arm's position as a byte, without noise.
    std::uint8_t feedback(int axis) const;

    // The arm view sees the outputs and the arm itself, and teaches through its sliders.
    std::uint8_t sent_output(int axis) const override { return outputs_[axis]; }
    double seen_feedback(int axis) const override { return true_position(axis); }
    bool measures(int) const override { return true; }
    void follow(std::int64_t now_us) override { advance(now_us); }
    const char* teach_source() const override { return nullptr; }

private:
    void write_command(int axis, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read_position(int axis, std::int64_t now_us) override;
    std::uint8_t read_teach(int channel, std::int64_t) override { return simulator_[channel]; }
    void reached(std::int64_t now_us) override { advance(now_us); }
    // Each axis's move starts again from where it is at the last time reached.
    void restart_moves();
    void set_output(int axis, std::uint8_t value);
    void restart_move(int axis);
    // An axis's limits: its own under the card's speed.
    MotionLimits move_limits(int axis) const;
    void pace_group();

    std::uint8_t outputs_[kCardAxes];
    double position_[kCardAxes];
    double move_from_[kCardAxes];        // where the axis's current move began
    std::int64_t move_since_us_[kCardAxes] = {};  // and when
    MotionLimits limits_[kCardAxes];     // each axis's own, under the card's speed
    TrueMount mounts_[kCardAxes];
    FilesFrame frame_;
    std::optional<std::uint8_t> held_[kCardAxes];  // held beside the program
    bool parked_[kCardAxes] = {};        // let go, kept until the program says something new
    std::uint8_t program_[kCardAxes];    // what the program last wrote to each axis
    bool limited_ = false;               // some axis has a limit, or moves a least time: passes are paced
    int move_ms_ = 0;
    bool in_group_[kCardAxes] = {};      // its move began in the pass under way
    bool paced_[kCardAxes] = {};
    double velocity_[kCardAxes] = {};    // units/s, signed, when its last move was cut short         // its move goes as planned with its pass (else at its own limits)
    struct Plans;                        // the paced moves' plans
    std::unique_ptr<Plans> plans_;
    std::uint8_t simulator_[kCardAxes];
    double speed_ = kCardDefaultSpeed;
    bool instant_ = false;
    CardFault fault_;
    int noise_;
    std::mt19937 noise_source_;
    std::int64_t last_us_ = 0;
};

}  // namespace armpanel
