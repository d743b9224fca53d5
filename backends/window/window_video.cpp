// Presentation: the frame with the cursor over it, through the window surface, letterboxed.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "backends/window/cursor_compose.h"
#include "backends/window/window_host.h"
#include "backends/window/x11_connection.h"

namespace armpanel {

bool WindowHost::open_window(int scale, const CompanionSize& beside) {
    SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (beside.w > 0) {
        const PairPlace place = place_pair(Box{desk.x, desk.y, desk.w, desk.h}, scale, beside);
        scale = place.scale;
        x = place.panel.x;
        y = place.panel.y;
        companion_place_ = place.companion;
    } else if (scale <= 0) {
        scale = fitting_scale(desk.w, desk.h);
    }
    scale = std::min(scale, kLargestScale);
    window_ = SDL_CreateWindow(kWindowTitle, x, y, kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    window_id_ = SDL_GetWindowID(window_);
    x11_ = x11_connection(window_);
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    // A display without a surface of its own (Wayland) gets one from SDL's software renderer.
    if (!SDL_GetWindowSurface(window_)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "software");
    if (!SDL_GetWindowSurface(window_)) {
        error_ = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    presenter_ = std::make_unique<FramePresenter>(window_, kScreenWidth, kScreenHeight);
    SDL_ShowCursor(SDL_DISABLE);  // the program shows a cursor of its own
    SDL_StopTextInput();          // keys are read as key presses only
    return true;
}

void WindowHost::close_window() {
    if (companion_) companion_->close();  // its window and devices go before SDL does
    companion_ = nullptr;
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    x11_ = {};
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
}

// Presents at most every kFramePeriodUs, and only what changed; a present cut short by its
// budget goes on at the next chance.
bool WindowHost::picture_changed() const {
    return !composed_valid_ || frame_generation() != composed_generation_ || !same_cursor(mouse_cursor(), composed_cursor_);
}

// How long an idle poll may sleep: not past the moment a waiting change is due on the screen.
int WindowHost::idle_wait_ms() const {
    if (!presenter_) return kIdleWaitMs;
    if (!presenter_->up_to_date()) return 0;
    if (!picture_changed()) return kIdleWaitMs;
    const std::int64_t due_us = last_present_us_ + kFramePeriodUs - clock_.now_us();
    return static_cast<int>(std::clamp<std::int64_t>((due_us + 999) / 1000, 0, kIdleWaitMs));
}

void WindowHost::present_if_due(std::int64_t budget_ns) {
    if (!presenter_) return;
    const std::int64_t now = clock_.now_us();
    const bool changed = picture_changed();
    if (!changed && presenter_->up_to_date()) return;
    if (presenter_->up_to_date() && now - last_present_us_ < kFramePeriodUs) return;
    RowSpan rows{0, kScreenHeight};
    if (changed) {
        const MouseCursorView cursor = mouse_cursor();
        const std::uint64_t generation = frame_generation();
        if (composed_valid_ && generation == composed_generation_) {
            // only the cursor changed: the rows under it, before and after, are composed anew
            rows = cursor_rows(composed_cursor_, kScreenHeight).join(cursor_rows(cursor, kScreenHeight));
        }
        std::memcpy(composed_ + rows.first * kScreenWidth, frame_pixels() + rows.first * kScreenWidth,
                    static_cast<std::size_t>(rows.end - rows.first) * kScreenWidth);
        compose_cursor(composed_, kScreenWidth, kScreenHeight, cursor);
        composed_generation_ = generation;
        composed_cursor_ = cursor;
        composed_valid_ = true;
    }
    Rgb colours[kColours];
    for (int c = 0; c < kColours; ++c) colours[c] = frame_colour(c);
    if (presenter_->present(Picture{composed_, kScreenWidth, kScreenHeight, colours}, budget_ns, rows))
        last_present_us_ = now;
}

}  // namespace armpanel
