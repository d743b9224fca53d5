// Presentation: the frame through the palette into a streaming texture, letterboxed in the window.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "backends/window/cursor_compose.h"
#include "backends/window/window_host.h"

namespace armpanel {

bool WindowHost::open_window(int scale) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (scale <= 0) {
        SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
        if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
        scale = fitting_scale(desk.w, desk.h);
    }
    scale = std::min(scale, kLargestScale);
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                               kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
    if (!texture_) {
        error_ = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the program shows a cursor of its own
    SDL_StopTextInput();          // keys are read as key presses only
    return true;
}

void WindowHost::close_window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdl_up_) SDL_Quit();
    sdl_up_ = false;
}

Box WindowHost::picture_in_window() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return letterbox(w, h);
}

void WindowHost::fill_texture(const MouseCursorView& cursor) {
    std::memcpy(shown_, frame_pixels(), sizeof shown_);
    compose_cursor(shown_, kScreenWidth, kScreenHeight, cursor);
    Uint32 argb[kColours];
    for (int c = 0; c < kColours; ++c) {
        const Rgb rgb = frame_colour(c);
        argb[c] = 0xFF000000u | Uint32{rgb.r} << 16 | Uint32{rgb.g} << 8 | rgb.b;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kScreenHeight; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + std::ptrdiff_t{y} * pitch);
        const std::uint8_t* in = shown_ + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) out[x] = argb[in[x] & (kColours - 1)];
    }
    SDL_UnlockTexture(texture_);
    texture_valid_ = true;
}

void WindowHost::present_if_due() {
    if (!renderer_) return;
    const std::int64_t now = clock_.now_us();
    if (now - last_present_us_ < kFramePeriodUs) return;
    const MouseCursorView cursor = mouse_cursor();
    const std::uint64_t generation = frame_generation();
    const bool changed = !texture_valid_ || generation != shown_generation_ || !same_cursor(cursor, shown_cursor_);
    if (!changed && !needs_present_) return;
    if (changed) {
        fill_texture(cursor);
        shown_generation_ = generation;
        shown_cursor_ = cursor;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Box box = letterbox(w, h);
    const SDL_Rect dst{box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    needs_present_ = false;
    last_present_us_ = now;
    ++presents_;
}

}  // namespace armpanel
