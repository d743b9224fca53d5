// A picture of colour numbers shown in an SDL window, in software: only the rows that changed
// since the last present are scaled and sent (integer nearest scaling, or a smooth reduction in
// a window smaller than the picture). On X they go straight to the window a strip at a time, so
// that no copy of the window is kept; elsewhere through SDL's window surface, as update
// rectangles. A present can stop early to keep within a time budget; the next one goes on where
// it stopped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backends/window/cursor_compose.h"
#include "backends/window/frame_scale.h"
#include "backends/window/window_geometry.h"
#include "backends/window/x11_connection.h"
#include "backends/window/x11_strips.h"

struct SDL_Window;
struct SDL_Surface;

namespace armpanel {

constexpr int kBandRows = 16;                        // rows compared and sent together
constexpr std::int64_t kPresentFixedStartNs = 100'000; // cost guesses until presents are timed
constexpr double kPresentPixelStartNs = 5.0;
constexpr int kSmallPresentPixels = 16'384;           // presents this small time the fixed cost

class FramePresenter {
public:
    // The picture is width x height colour numbers; the window is shown letterboxed at the largest
    // whole factor that fits.
    // On X (`x` the window's connection) the strips are sent with the X library.
    FramePresenter(SDL_Window* window, int width, int height, const X11Connection& x = {});
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Whether the picture goes to X without SDL's window surface.
    bool draws_to_x() const { return strips_.usable(); }
    // The window has just been mapped: it shows the picture drawn so far, whole.
    void shown();
    // Draw everything anew at the next present (window exposed, resized or restored).
    void invalidate() { invalid_ = true; }
    // Brings the window up to `picture`; stops before a row that would end past budget_ns from
    // the call, having drawn at least one. True when the window shows all of it. `changed`: the
    // only rows looked at, those that may differ from the picture of the last present (all rows
    // are, when that one was not shown in full).
    bool present(const Picture& picture, std::int64_t budget_ns, RowSpan changed = {0, 1 << 30});
    // Whether the last present left nothing to draw.
    bool up_to_date() const { return up_to_date_ && !invalid_; }
    // The picture's place in the window, in window pixels.
    WindowRect place() const;
    // Presents that brought the window fully up to date.
    std::uint64_t presents() const { return presents_; }
    // Why the last present drew nothing, or empty.
    const std::string& error() const { return error_; }

private:
    SDL_Surface* target(int w, int h);
    WindowRect send_strips(const Picture& picture, int col0, int col1, int row0, int row1, const WindowRect& place);
    void fill_bars(const WindowRect& place, int w, int h);
    std::int64_t estimate_ns(std::int64_t pixels) const;
    void learn_cost(std::int64_t took_ns, std::int64_t pixels);

    SDL_Window* window_;
    int width_, height_;
    std::vector<std::uint8_t> shown_;  // colour numbers the window shows; kNotShown where stale
    Rgb colours_[kColours]{};
    int surface_w_ = -1, surface_h_ = -1;
    SDL_Surface* shadow_ = nullptr;    // for window surfaces that are not 32 bits a pixel
    X11Strips strips_;
    bool mapped_ = false;              // on X, drawn off screen until then
    bool invalid_ = true;
    bool up_to_date_ = false;
    std::int64_t fixed_ns_ = kPresentFixedStartNs;
    double pixel_ns_ = kPresentPixelStartNs;
    std::uint64_t presents_ = 0;
    std::string error_;
};

}  // namespace armpanel
