// The arm window ("armpanel — arm"): the arm view and the teaching device's panel, drawn in
// software into the window surface, fed by the mouse over it and by a hot-plugged gamepad.
#pragma once
#include <cstdint>
#include <string>

#include "backends/armview/arm_view_model.h"
#include "backends/window/window_companion.h"

struct SDL_Window;
struct _SDL_GameController;

namespace armpanel {

constexpr char kArmWindowTitle[] = "armpanel \xE2\x80\x94 arm";
constexpr std::int64_t kArmFollowUs = 16'000;       // the teaching device and view follow this often
constexpr std::int64_t kArmFramePeriodUs = 33'000;  // the arm window is drawn at most this often
constexpr int kArmWindowGap = 8;                    // between the panel and the arm window

class ArmWindow final : public WindowCompanion {
public:
    ArmWindow(SimulatedCard& card, const JointTable& table, SequenceSource sequence);
    ~ArmWindow() override;
    ArmWindow(const ArmWindow&) = delete;
    ArmWindow& operator=(const ArmWindow&) = delete;

    // Opens the window beside `panel` (SDL's video is up); false with the reason in error().
    bool open(SDL_Window* panel);
    const std::string& error() const { return error_; }

    bool handle_event(const SDL_Event& e, std::int64_t now_us) override;
    void tick(std::int64_t now_us, bool may_draw) override;
    void close() override;

    ArmViewModel& model() { return model_; }

private:
    bool handle_pad_event(const SDL_Event& e, std::int64_t now_us);
    void open_pad(int device_index);
    void present();

    ArmViewModel model_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    std::uint32_t window_id_ = 0;
    bool shown_ = false;      // closing the window hides it; the gamepad still teaches
    bool stale_ = true;       // exposed or resized: present even if nothing changed
    _SDL_GameController* pad_ = nullptr;
    std::int32_t pad_id_ = -1;
    std::int64_t last_follow_us_ = -kArmFollowUs;
    std::int64_t last_draw_us_ = -kArmFramePeriodUs;
};

}  // namespace armpanel
