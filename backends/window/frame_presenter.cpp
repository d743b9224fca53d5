/*
 * Puts a picture of colour numbers into a window, scaled and centred between black bars, sending
 * just what differs from the copy kept of what was last sent. present() compares rows band by
 * band, and sends either strips through the X connection or pixels through SDL's window surface.
 * It stops when the time given would be overrun; what is left still differs from the copy, so a
 * later call picks it up. The costs learnt from earlier presents decide how many rows fit. After a
 * first present into the still unmapped window, shown() marks it mapped and brings the picture
 * out.
 */
#include "backends/window/frame_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "backends/window/real_clock.h"

namespace armpanel {
namespace {
// Filling the copy with this makes each pixel of a new picture compare as changed, which is how a
// full redraw is forced without a second drawing path.
constexpr std::uint8_t kNotShown = 0xFF;  // no colour number: the pixel is drawn at the next present
}

FramePresenter::FramePresenter(SDL_Window* window, int width, int height, const X11Connection& x)
    : window_(window), width_(width), height_(height), shown_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kNotShown) {
    // Whether the strips become usable here decides the path: present() and shown() ask usable()
    // each time and otherwise go through SDL's surface.
    strips_.attach(x);
}

void FramePresenter::shown() {
    // From now on present() no longer calls draw_offscreen() before drawing.
    mapped_ = true;
    if (strips_.usable())
        strips_.shown();
    else
        SDL_UpdateWindowSurface(window_);
}

// The window round the picture, black.
void FramePresenter::fill_bars(const WindowRect& place, int w, int h) {
    // Top and bottom bars take the full width, side bars just the picture's height, so no corner
    // is filled twice. A 1280x960 picture at (10, 10) in a 1300x980 window gets bars 10 pixels
    // thick on each side.
    strips_.fill_black(0, 0, w, place.y);
    strips_.fill_black(0, place.y + place.h, w, h - place.y - place.h);
    strips_.fill_black(0, place.y, place.x, place.h);
    strips_.fill_black(place.x + place.w, place.y, w - place.x - place.w, place.h);
}

// Rows [row0, row1) and columns [col0, col1) of the picture to the window, a strip at a time.
WindowRect FramePresenter::send_strips(const Picture& picture, int col0, int col1, int row0, int row1, const WindowRect& place) {
    const WindowRect all = scaled_rect(picture, col0, col1, row0, row1, place);
    if (all.w <= 0 || all.h <= 0) return all;
    // a reduced picture is drawn from the picture's left edge (its pixels are placed from there)
    const bool whole = whole_factor(picture, place);
    // At a whole factor the strip holds the changed columns alone. Doubled, with the picture at x
    // 10, columns 100 to 200 give x0 210 and a strip 200 wide.
    const int x0 = whole ? all.x : place.x, strip_w = all.x + all.w - x0;
    const int window_rows = whole ? place.h / picture.height : 1;
    // The strip's capacity is in window rows, the loop counts picture rows: 64 window rows at
    // factor 2 are 32 picture rows. At least one, or the loop would not advance.
    const int rows = std::max(1, strips_.rows_for(strip_w) / window_rows);
    const PixelLayout layout = strips_.layout();
    for (int first = row0; first < row1; first += rows) {
        const int end = std::min(row1, first + rows);
        const WindowRect part = scaled_rect(picture, col0, col1, first, end, place);
        // In a reduced picture a few rows may fall on no window row at all.
        if (part.h <= 0) continue;
        std::uint32_t* strip = strips_.strip(strip_w, part.h);
        // the strip's first pixel is window pixel (x0, part.y)
        scale_rows(picture, col0, col1, first, end, WindowRect{place.x - x0, place.y - part.y, place.w, place.h}, layout, strip,
                   strip_w * 4);
        strips_.put(all.x - x0, all.x, part.y, all.w, part.h, strip_w);
    }
    return all;
}

FramePresenter::~FramePresenter() {
    // Only the shadow is ours to free; the window's surface belongs to SDL.
    if (shadow_) SDL_FreeSurface(shadow_);
}

WindowRect FramePresenter::place() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return letterbox_picture(w, h, width_, height_);
}

std::int64_t FramePresenter::estimate_ns(std::int64_t pixels) const {
    return fixed_ns_ + static_cast<std::int64_t>(pixel_ns_ * static_cast<double>(pixels));
}

// Running means: small presents time the fixed part, large ones the part per pixel.
void FramePresenter::learn_cost(std::int64_t took_ns, std::int64_t pixels) {
    // Each mean moves an eighth of the way to the new sample: a fixed part of 80000 ns meeting a
    // sample of 160000 becomes 90000. Samples are held at zero or above, so a present quicker than
    // predicted cannot pull a mean negative.
    if (pixels <= kSmallPresentPixels) {
        fixed_ns_ += (std::max<std::int64_t>(0, took_ns - static_cast<std::int64_t>(pixel_ns_ * static_cast<double>(pixels))) - fixed_ns_) / 8;
    } else {
        const double per = std::max(0.0, static_cast<double>(took_ns - fixed_ns_) / static_cast<double>(pixels));
        pixel_ns_ += (per - pixel_ns_) / 8;
    }
}

// The 32-bit surface to draw into: the window's own, or a shadow copied into it.
SDL_Surface* FramePresenter::target(int w, int h) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return nullptr;
    // The scaler writes 32-bit pixels, so a surface of another depth cannot be drawn into
    // directly.
    if (surface->format->BytesPerPixel == 4) return surface;
    // A new shadow has none of the old pixels; the size change that causes it also makes present()
    // redraw everything.
    if (!shadow_ || shadow_->w != w || shadow_->h != h) {
        if (shadow_) SDL_FreeSurface(shadow_);
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    return shadow_;
}

bool FramePresenter::present(const Picture& picture, std::int64_t budget_ns, RowSpan changed) {
    const std::int64_t start = RealClock::monotonic_ns();
    error_.clear();
    int w = 0, h = 0;
    SDL_Surface* window_surface = nullptr;
    SDL_Surface* surface = nullptr;
    const bool to_x = strips_.usable();
    if (to_x) {
        SDL_GetWindowSize(window_, &w, &h);
        if (!mapped_) strips_.draw_offscreen(w, h);
    } else {
        window_surface = SDL_GetWindowSurface(window_);
        if (!window_surface) {
            error_ = SDL_GetError();
            return false;
        }
        w = window_surface->w;
        h = window_surface->h;
        surface = target(w, h);
        if (!surface) {
            error_ = SDL_GetError();
            return false;
        }
    }
    // A changed palette alters the look of pixels whose colour numbers stay the same, which the
    // comparison with the copy would miss.
    if (w != surface_w_ || h != surface_h_ || !std::equal(colours_, colours_ + kColours, picture.colours)) invalid_ = true;
    // Rows left over from an unfinished present may lie outside the caller's span, so the whole
    // height is compared again.
    if (invalid_ || !up_to_date_) changed = RowSpan{0, height_};
    const WindowRect place = letterbox_picture(w, h, width_, height_);
    std::vector<SDL_Rect> rects;
    if (surface && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (invalid_) {
        // the bars round the picture
        if (to_x)
            fill_bars(place, w, h);
        else
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        std::fill(shown_.begin(), shown_.end(), kNotShown);
        std::copy(picture.colours, picture.colours + kColours, colours_);
        surface_w_ = w;
        surface_h_ = h;
        invalid_ = false;
        // The bars must go out too, though no row comparison reports them.
        rects.push_back(SDL_Rect{0, 0, w, h});
    }
    const PixelLayout layout = to_x ? strips_.layout()
                                    : PixelLayout{surface->format->Rshift, surface->format->Gshift, surface->format->Bshift,
                                                  surface->format->Amask};
    auto* out = surface ? static_cast<std::uint32_t*>(surface->pixels) : nullptr;
    // Costs are counted in window pixels: 640x480 shown at 1280x960 gives 4, so a row with 100
    // changed columns counts 400. A reduced picture would give 0, hence the floor of 1.
    const std::int64_t window_px_per_px = std::max<std::int64_t>(1, std::int64_t{place.w} * place.h / (std::int64_t{width_} * height_));
    std::int64_t drawn_px = 0;
    bool done = true;
    for (int band = changed.first / kBandRows * kBandRows; band < std::min(height_, changed.end) && done;
         band += kBandRows) {
        const int band_end = std::min(height_, band + kBandRows);
        // the rows and columns that differ anywhere in the band
        int col0 = width_, col1 = 0, row0 = band_end, row1 = band;
        for (int row = std::max(band, changed.first); row < std::min(band_end, changed.end); ++row) {
            const std::uint8_t* now = picture.pixels + row * width_;
            const std::uint8_t* was = shown_.data() + row * width_;
            // Past this test the row has a difference, which is what stops the two column scans
            // below.
            if (std::memcmp(now, was, static_cast<std::size_t>(width_)) == 0) continue;
            int a = 0, b = width_;
            while (now[a] == was[a]) ++a;
            while (now[b - 1] == was[b - 1]) --b;
            col0 = std::min(col0, a);
            col1 = std::max(col1, b);
            row0 = std::min(row0, row);
            row1 = row + 1;
        }
        if (col1 <= col0) continue;
        int row = row0;
        for (; row < row1; ++row) {
            const std::int64_t row_px = std::int64_t{col1 - col0} * window_px_per_px;
            // The first changed row goes out whatever the budget, so repeated calls get through
            // the picture. The estimate's fixed part is added for each row tested, keeping time in
            // hand for the flush or surface update after the loop.
            if (drawn_px > 0 && RealClock::monotonic_ns() - start + estimate_ns(row_px) > budget_ns) {
                done = false;
                break;
            }
            drawn_px += row_px;
            // Copying just the rows that fitted leaves the others different, to be found by the
            // next call.
            std::memcpy(shown_.data() + row * width_ + col0, picture.pixels + row * width_ + col0,
                        static_cast<std::size_t>(col1 - col0));
        }
        // Time ran out before this band's first changed row: there is nothing to send, and done is
        // already false.
        if (row == row0) break;
        const WindowRect drawn = to_x ? send_strips(picture, col0, col1, row0, row, place)
                                      : scale_rows(picture, col0, col1, row0, row, place, layout, out, surface->pitch);
        if (drawn.w > 0 && drawn.h > 0) rects.push_back(SDL_Rect{drawn.x, drawn.y, drawn.w, drawn.h});
    }
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!rects.empty()) {
        if (to_x) {
            strips_.flush();
        } else {
            // Each rectangle is taken by value because SDL writes the clipped destination back
            // into it, while the update below needs the list unaltered.
            if (surface != window_surface)
                for (SDL_Rect r : rects) SDL_BlitSurface(surface, &r, window_surface, &r);
            if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) error_ = SDL_GetError();
        }
        learn_cost(RealClock::monotonic_ns() - start, drawn_px);
    }
    up_to_date_ = done;
    // A picture spread over several calls counts once, at the call that finishes it; a call that
    // found no change does not count.
    if (done && !rects.empty()) ++presents_;
    return done;
}

}  // namespace armpanel
