// The program in a desktop window (SDL2): the frame shown through the palette with the mouse
// cursor laid over it, keys and mouse fed to the keyboard queue and the mouse driver, real time.
#pragma once
#include <cstdint>
#include <string>

#include "backends/window/real_clock.h"
#include "backends/window/window_geometry.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/mouse.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace armpanel {

constexpr char kWindowTitle[] = "armpanel";
constexpr std::int64_t kFramePeriodUs = 16'000;  // present at most about 60 times a second
constexpr int kIdleWaitMs = 1;                    // longest wait for input on a poll that found nothing
// A poll this soon after a delay comes from a loop paced by the card: it waits for nothing.
constexpr std::int64_t kPacedLoopGraceUs = 2'000;
// Each state of the buttons stays visible this long, so that a click as short as a synthetic one
// is seen pressed and then released by the polling of every button row, even on the control
// screen whose pass lasts over 54 ms.
constexpr std::int64_t kButtonHoldUs = 80'000;
// Host events are fetched at most this often: each fetch costs the X connection a few reads.
constexpr std::int64_t kPumpPeriodUs = 2'000;

class WindowHost final : public Host {
public:
    // scale 0: the largest whole factor that fits the desktop.
    explicit WindowHost(int scale = 0);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Empty when the window is up, else why it is not.
    const std::string& error() const { return error_; }
    // Frames shown so far (for the benchmarks).
    std::uint64_t presents() const { return presents_; }

    std::int64_t now_us() override;
    void delay_ms(unsigned ms) override;
    void poll(Poll what) override;
    void graphics_mode(bool on) override;
    [[noreturn]] void end_program(int code) override;

private:
    // video
    bool open_window(int scale);
    void close_window();
    void present_if_due();
    void fill_texture(const MouseCursorView& cursor);
    Box picture_in_window() const;
    // events
    bool pump_events();
    bool handle_event(const SDL_Event& e);

    RealClock clock_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool sdl_up_ = false;

    std::uint8_t shown_[kScreenWidth * kScreenHeight];  // colour numbers of the picture on the screen
    std::uint64_t shown_generation_ = 0;
    MouseCursorView shown_cursor_{};
    bool texture_valid_ = false;
    bool needs_present_ = true;  // window exposed or resized
    std::int64_t last_present_us_ = -kFramePeriodUs;
    std::uint64_t presents_ = 0;

    unsigned buttons_ = 0;
    std::int64_t last_delay_end_us_ = -kPacedLoopGraceUs;
    std::int64_t last_button_change_us_ = -kButtonHoldUs;
    std::int64_t last_pump_us_ = -kPumpPeriodUs;
};

}  // namespace armpanel
