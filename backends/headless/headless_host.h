// The headless host: a virtual clock and the script player, no window and no threads.
// Time starts at 0; a delay advances it by exactly its length; a poll that finds no key and
// every mouse read advance it by 0.1 ms, so busy loops move on. At every poll and delay the
// player hands out the next script event when it is due and carries out sim/arm/speed/fault/shot;
// with an arm view attached, it moves the teaching device and the view on (teach, pad, armshot).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "armview/arm_view_model.h"
#include "backends/headless/headless_timing.h"
#include "backends/headless/script.h"
#include "backends/simcard/simulated_card.h"
#include "platform/host.h"

namespace armpanel {

// Thrown at the first poll or wait after the script has run out.
struct ScriptEnded {};
// Thrown by end_program.
struct ProgramExited {
    int code;
};

class HeadlessHost final : public Host {
public:
    // sim, arm, speed and fault lines act on `card` (ignored without one).
    explicit HeadlessHost(SimulatedCard* card = nullptr) : card_(card) {}

    // teach, pad and armshot lines act on this arm view (ignored without one).
    void attach_arm_view(ArmViewModel* view) { arm_view_ = view; }
    // Starts the player on these steps; until a script is loaded the host only keeps time.
    void load(std::vector<ScriptStep> steps);
    // Advances virtual time as a delay does.
    void advance_us(std::int64_t us);
    // Screenshots that could not be written (reported on stderr as they happen).
    int shot_failures() const { return shot_failures_; }
    std::int64_t mouse_reads() const { return mouse_reads_; }

    std::int64_t now_us() override { return now_; }
    void delay_ms(unsigned ms) override;
    void poll(Poll what) override;
    [[noreturn]] void end_program(int code) override;

private:
    void play();
    void follow_arm();
    void pad(const ScriptStep& s, int raw);
    void calibrate(const ScriptStep& s);
    void start(const ScriptStep& s);
    bool finished(const ScriptStep& s);

    SimulatedCard* card_;
    ArmViewModel* arm_view_ = nullptr;
    std::int64_t arm_view_at_us_ = -kArmViewStepUs;
    std::int64_t now_ = 0;
    std::int64_t mouse_reads_ = 0;
    unsigned buttons_ = 0;
    int shot_failures_ = 0;

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    bool loaded_ = false;
    bool started_ = false;   // the step at next_ has begun
    std::int64_t since_ = 0; // when it began (a key: when handed over)
    bool key_read_ = false;
    std::int64_t read_at_ = 0;
    std::int64_t reads_at_change_ = 0;
};

}  // namespace armpanel
