// The program in a desktop window (SDL2): the frame shown through the palette with the mouse
// cursor laid over it, keys and mouse fed to the keyboard queue and the mouse driver, real time.
// Presents are done in software through the window surface; during the card's waits, input is
// fetched and the window presented only while the wait has time left, so no wait is stretched.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/window/button_feed.h"
#include "backends/window/close_request.h"
#include "backends/window/frame_presenter.h"
#include "backends/window/pointer_cursor.h"
#include "backends/window/real_clock.h"
#include "backends/window/wait_schedule.h"
#include "backends/window/window_companion.h"
#include "backends/window/window_geometry.h"
#include "backends/window/x11_connection.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/mouse.h"

struct SDL_Window;
union SDL_Event;

namespace armpanel {

constexpr char kWindowTitle[] = "armpanel";
constexpr std::int64_t kFramePeriodUs = 16'000;  // present at most about 60 times a second
// A poll this soon after a card wait, in a pass after one that waited on the card, comes from a
// loop paced by the card: it waits for nothing. A pass after one without card waits sleeps at its
// poll, however soon.
constexpr std::int64_t kPacedLoopGraceUs = 2'000;
// Host events are fetched at most this often (each fetch costs the X connection a few reads).
constexpr std::int64_t kPumpPeriodUs = 8'000;
// Input wakes a sleeping host at most this often: once a frame (a moving pointer sends hundreds
// of events a second, and the cursor is shown once a frame).
constexpr std::int64_t kInputWakePeriodUs = kFramePeriodUs;
constexpr std::int64_t kFreshPumpUs = 1'000;  // a keyboard poll fetches unless events were fetched this recently
// A card wait fetches every kPumpPeriodUs when input waits (or a companion reads a device
// through SDL), else only this often, for SDL's own upkeep.
constexpr std::int64_t kQuietPumpPeriodUs = 50'000;
// A card wait keeps this much of its time for its own ending; it presents only with more left.
constexpr std::int64_t kWaitReserveNs = 250'000;
constexpr std::int64_t kLeastPresentNs = 100'000;
// A click is reported by the second look of its button row, a pass after the one that saw the
// press: on a card that needs no real spacing, a pass that begins with a button state waiting for
// that look runs at once instead of sleeping to the schedule, while the schedule is no more than
// this ahead of the clock (about one pass of card waits).
constexpr std::int64_t kLookAheadNs = 60'000'000;
// On a card that needs no real spacing, the schedule runs at most this far ahead of the clock:
// room for a pass run at once after the pass before it.
constexpr std::int64_t kMostAheadNs = 2 * kLookAheadNs;
// Inside the pass's one sleep, what could not be served waits at least this long for its turn.
constexpr std::int64_t kServeAgainNs = 1'000'000;
// A button held on the panel repeats every 0.03 s, and the clock moves in ticks of 1/18.2 s: up
// to two repeats fall due at a tick, one reported a pass. With a button held, this many passes of
// each tick run before an idle poll sleeps to the next.
constexpr int kHeldPassesPerTick = 3;

class WindowHost final : public Host {
public:
    // scale 0: the largest whole factor that fits the desktop, beside a companion of this size
    // when one will be attached (w 0: none); a larger scale than fits is brought down to that.
    explicit WindowHost(int scale = 0, CompanionSize beside = {});
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Empty when the window is up, else why it is not.
    const std::string& error() const { return error_; }
    // A second window served beside the panel (null: none), until the host closes SDL.
    void attach(WindowCompanion* companion) { companion_ = companion; }
    SDL_Window* sdl_window() const { return window_; }
    // Where the companion goes and at what factor, chosen with the panel's place and scale
    // (empty without a companion size).
    const WindowRect& companion_place() const { return companion_place_; }
    int companion_scale() const { return companion_scale_; }
    // The whole factor the window opened at.
    int opening_scale() const { return opening_scale_; }
    // Frames shown in full so far (for the benchmarks).
    std::uint64_t presents() const { return presenter_ ? presenter_->presents() : 0; }
    // Card waits that the host's own work in them made longer than asked (for the benchmarks).
    std::uint64_t stretched_waits() const { return stretched_waits_; }

    std::int64_t now_us() override;
    void delay_ms(unsigned ms) override;
    void poll(Poll what) override;
    void graphics_mode(bool on) override;
    [[noreturn]] void end_program(int code) override;

private:
    // video
    bool open_window(int scale, const CompanionSize& beside);
    void raise_for_dialog(Poll what);
    void close_window();
    void present_if_due(std::int64_t budget_ns);
    void compose_over_frame(const MouseCursorView& cursor, std::uint64_t generation);
    void take_pointer_position();
    bool picture_changed() const;
    int picture_scale() const;
    bool pointer_shows(const MouseCursorView& cursor) const;
    MouseCursorView cursor_to_compose() const;
    void update_pointer();
    std::int64_t next_present_ns() const;
    std::int64_t idle_deadline_ns() const;
    // events
    bool pump_events();
    bool wait_for_events_until(std::int64_t deadline_ns);
    bool motion_waits_for_pass() const;
    // Input that cannot be seen coming on the X connection: none there, or a gamepad read through SDL.
    bool fetches_blind() const { return x11_.fd < 0 || (companion_ && companion_->reads_devices()); }
    void fetch_during_wait();
    // pacing
    std::int64_t drawing_time_ns(std::int64_t end_ns) const;
    void draw_in_wait(std::int64_t end_ns);
    // The companion follows the pointer at once while a drag begun in it goes on; the pointer
    // merely over it waits for the pass's poll (a hover mark needs no more than a pass).
    bool companion_follows_pointer() const;
    bool input_wakes_sleep() const;
    bool held_button_pass_due();
    bool click_look_due(std::int64_t now_ns) const;
    void take_input_along();
    void sleep_to_schedule();
    std::int64_t to_ns_or_never(std::int64_t us) const;
    void handle_event(const SDL_Event& e);
    bool engage_key(int sym, unsigned mod);
    bool show_companion_key(int sym, unsigned mod);
    void show_mouse();

    RealClock clock_;
    WaitSchedule schedule_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    unsigned window_id_ = 0;
    bool shown_ = false;          // mapped at its first present
    bool graphics_seen_ = false;  // graphics mode has been switched on
    X11Connection x11_;  // the window's X connection, if it is on X
    PointerCursor pointer_;
    std::unique_ptr<FramePresenter> presenter_;
    WindowCompanion* companion_ = nullptr;
    WindowRect companion_place_{0, 0, 0, 0};
    int companion_scale_ = 1;
    int opening_scale_ = 1;
    bool sdl_up_ = false;
    std::int64_t last_main_pass_us_ = 0;
    bool in_dialog_ = false;  // polls come from outside the main loop: the panel was raised

    // The frame with the cursor drawn over it, made only while the cursor is drawn into the picture
    // (where the X pointer shows it, the frame itself is presented).
    std::vector<std::uint8_t> composed_;
    std::uint64_t composed_generation_ = 0;  // the picture last presented: this frame, this cursor
    MouseCursorView composed_cursor_{};
    bool composed_valid_ = false;
    std::uint64_t drawn_generation_ = 0;  // what composed_ holds now
    MouseCursorView drawn_cursor_{};
    bool drawn_valid_ = false;
    std::int64_t last_present_us_ = -kFramePeriodUs;

    ButtonFeed feed_{MouseState{0, kScreenWidth / 2, kScreenHeight / 2}};
    CloseRequest close_;
    unsigned buttons_ = 0;  // as the host's mouse has them now
    std::int64_t last_delay_end_us_ = -kPacedLoopGraceUs;
    bool waited_since_pass_ = false;  // a card wait came since the main loop's pass began
    bool pass_paced_ = false;         // the pass before this one waited on the card
    bool pass_ahead_ = false;         // this pass runs ahead of the schedule for a click's second look
    bool panel_motion_only_ = false;  // the events handled since it was set were the pointer's moves over the panel
    std::int64_t last_pump_us_ = -kPumpPeriodUs;
    std::int64_t last_input_look_us_ = -kPumpPeriodUs;
    std::int64_t last_keyboard_poll_us_ = 0;
    std::uint64_t stretched_waits_ = 0;
    long held_tick_ = -1;  // the tick of the last idle poll with a button held, and its polls so far
    int held_polls_ = 0;
};

}  // namespace armpanel
