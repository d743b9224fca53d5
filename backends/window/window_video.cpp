// Presentation: the frame in the window, letterboxed, with the mouse cursor shown by the X pointer
// where it can, else composed over the frame.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "backends/window/cursor_compose.h"
#include "backends/window/window_host.h"
#include "backends/window/x11_connection.h"
#include "platform/card.h"
#include "platform/clock.h"

namespace armpanel {

bool WindowHost::open_window(int scale, const CompanionSize& beside) {
    SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (beside.w > 0) {
        const PairPlace place = place_pair(WindowRect{desk.x, desk.y, desk.w, desk.h}, scale, beside);
        scale = place.scale;
        x = place.panel.x;
        y = place.panel.y;
        companion_place_ = place.companion;
        companion_scale_ = place.companion_scale;
    } else {
        const int fits = fitting_scale(desk.w, desk.h);
        scale = scale > 0 ? std::min(scale, fits) : fits;
    }
    opening_scale_ = scale;
    window_ = SDL_CreateWindow(kWindowTitle, x, y, kScreenWidth * scale, kScreenHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    window_id_ = SDL_GetWindowID(window_);
    x11_ = x11_connection(window_);
    pointer_.attach(x11_);
    keep_contents_when_mapped(window_);
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    presenter_ = std::make_unique<FramePresenter>(window_, kScreenWidth, kScreenHeight, x11_);
    // Off X, through SDL's window surface: a display without one of its own (Wayland) gets one
    // from SDL's software renderer.
    if (!presenter_->draws_to_x() && !SDL_GetWindowSurface(window_)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "software");
    if (!presenter_->draws_to_x() && !SDL_GetWindowSurface(window_)) {
        error_ = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_StopTextInput();          // keys are read as key presses only
    return true;
}

void WindowHost::close_window() {
    if (companion_) companion_->close();  // its window and devices go before SDL does
    companion_ = nullptr;
    presenter_.reset();
    pointer_.release();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    x11_ = {};
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
}

// Presents at most every kFramePeriodUs, and only what changed; a present cut short by its
// budget goes on at the next chance.
bool WindowHost::picture_changed() const {
    return !composed_valid_ || frame_generation() != composed_generation_ || !same_cursor(cursor_to_compose(), composed_cursor_);
}

// The whole factor the picture is shown at, or 0 when it is not a whole one.
int WindowHost::picture_scale() const {
    if (!presenter_) return 0;
    const WindowRect place = presenter_->place();
    const int scale = place.w / kScreenWidth;
    return scale > 0 && place.w == kScreenWidth * scale && place.h == kScreenHeight * scale ? scale : 0;
}

// The X pointer shows the cursor when it can show it exactly, at a whole scale, and the cursor is
// where the pointer is (the program has not just moved it).
bool WindowHost::pointer_shows(const MouseCursorView& cursor) const {
    const MouseState fed = feed_.state();
    return cursor.visible && pointer_.usable() && cursor.x == fed.x && cursor.y == fed.y && pointer_can_show(cursor) &&
           picture_scale() > 0;
}

MouseCursorView WindowHost::cursor_to_compose() const {
    MouseCursorView cursor = mouse_cursor();
    if (pointer_shows(cursor)) cursor.visible = false;
    return cursor;
}

// The pointer changes with the picture composed for it: only once the window shows that picture.
void WindowHost::update_pointer() {
    const MouseCursorView cursor = mouse_cursor();
    const bool shows = pointer_shows(cursor);
    pointer_.show(shows ? &cursor : nullptr, shows ? picture_scale() : 0, frame_colour(kCursorDark), frame_colour(kCursorLight));
}

// When the window next wants a present (monotonic ns), or kNothingDue.
std::int64_t WindowHost::next_present_ns() const {
    if (!presenter_) return kNothingDue;
    if (!presenter_->up_to_date()) return RealClock::monotonic_ns();
    if (!picture_changed()) return kNothingDue;
    return clock_.to_ns(last_present_us_ + kFramePeriodUs);
}

// How long an idle poll may sleep: until a present or the companion's tick is due, or the
// program's clock ticks on (before then the program sees no time pass); input wakes it sooner.
// Input that cannot be seen coming is fetched every kPumpPeriodUs.
std::int64_t WindowHost::idle_deadline_ns() const {
    std::int64_t at = std::min(clock_.to_ns(next_tick_us(clock_.now_us())), next_present_ns());
    if (companion_) at = std::min(at, to_ns_or_never(companion_->next_tick_us()));
    // a move's correction due on the card is not slept past
    if (const std::int64_t due = card_tick_due_us(); due != kNoTickDue) at = std::min(at, clock_.to_ns(due));
    if (fetches_blind()) at = std::min(at, clock_.to_ns(last_pump_us_ + kPumpPeriodUs));
    return at;
}

// Before the window's first picture: the cursor where the pointer already is, when it is over the
// window (else it would jump there at the first motion, just after the picture came up).
void WindowHost::take_pointer_position() {
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    SDL_GetWindowSize(window_, &w, &h);
    if (gx < wx || gy < wy || gx >= wx + w || gy >= wy + h) return;
    int fx = 0, fy = 0;
    window_to_frame(presenter_->place(), gx - wx, gy - wy, &fx, &fy);
    feed_.moved(fx, fy);
    show_mouse();
}

// composed_ made the frame with `cursor` over it: where it already holds this frame, only the
// rows under the cursor it has and the one it gets are copied again.
void WindowHost::compose_over_frame(const MouseCursorView& cursor, std::uint64_t generation) {
    composed_.resize(std::size_t{kScreenWidth} * kScreenHeight);
    RowSpan rows{0, kScreenHeight};
    if (drawn_valid_ && generation == drawn_generation_)
        rows = cursor_rows(drawn_cursor_, kScreenHeight).join(cursor_rows(cursor, kScreenHeight));
    std::memcpy(composed_.data() + rows.first * kScreenWidth, frame_pixels() + rows.first * kScreenWidth,
                static_cast<std::size_t>(rows.end - rows.first) * kScreenWidth);
    compose_cursor(composed_.data(), kScreenWidth, kScreenHeight, cursor);
    drawn_generation_ = generation;
    drawn_cursor_ = cursor;
    drawn_valid_ = true;
}

void WindowHost::present_if_due(std::int64_t budget_ns) {
    if (!presenter_ || !graphics_seen_) return;  // the text screen before graphics start is not shown
    if (!shown_) take_pointer_position();
    const std::int64_t now = clock_.now_us();
    const bool changed = picture_changed();
    if (!changed && presenter_->up_to_date()) {
        if (shown_) update_pointer();
        return;
    }
    if (presenter_->up_to_date() && now - last_present_us_ < kFramePeriodUs) return;
    RowSpan rows{0, kScreenHeight};
    if (changed) {
        const MouseCursorView cursor = cursor_to_compose();
        const std::uint64_t generation = frame_generation();
        // only the cursor changed: the rows under it, before and after, are presented anew
        if (composed_valid_ && generation == composed_generation_)
            rows = cursor_rows(composed_cursor_, kScreenHeight).join(cursor_rows(cursor, kScreenHeight));
        if (cursor.visible) compose_over_frame(cursor, generation);
        composed_generation_ = generation;
        composed_cursor_ = cursor;
        composed_valid_ = true;
    }
    Rgb colours[kColours];
    for (int c = 0; c < kColours; ++c) colours[c] = frame_colour(c);
    const std::uint8_t* pixels = composed_cursor_.visible ? composed_.data() : frame_pixels();
    const bool whole = presenter_->present(Picture{pixels, kScreenWidth, kScreenHeight, colours}, budget_ns, rows);
    if (whole) last_present_us_ = now;
    // the window comes up with its first whole picture, drawn before: shown whole once mapped
    if (whole && !shown_) {
        SDL_ShowWindow(window_);
        presenter_->shown();
        // Without X the program's cursor is always composed, and SDL's pointer hidden (looking up
        // the blank one takes a while, hence only now). On X the panel's own pointer is set below,
        // and the other windows keep the desktop's.
        if (!pointer_.usable()) SDL_ShowCursor(SDL_DISABLE);
        shown_ = true;
    }
    if (whole) update_pointer();
}

}  // namespace armpanel
