#include "backends/window/arm_window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "backends/window/real_clock.h"
#include "backends/window/x11_connection.h"

namespace armpanel {
namespace {

// n pixels, each written `scale` times side by side; the common factors unrolled.
void enlarge_row(const std::uint32_t* from, int n, int scale, std::uint32_t* to) {
    switch (scale) {
    case 2:
        for (int i = 0; i < n; ++i, to += 2) to[0] = to[1] = from[i];
        return;
    case 3:
        for (int i = 0; i < n; ++i, to += 3) to[0] = to[1] = to[2] = from[i];
        return;
    default:
        for (int i = 0; i < n; ++i, to += scale) std::fill_n(to, scale, from[i]);
    }
}

bool pad_axis(Uint8 sdl_axis, PadAxis* axis) {
    switch (sdl_axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: *axis = PadAxis::left_x; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: *axis = PadAxis::left_y; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: *axis = PadAxis::right_x; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: *axis = PadAxis::right_y; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: *axis = PadAxis::left_trigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: *axis = PadAxis::right_trigger; return true;
    default: return false;
    }
}

bool pad_button(Uint8 sdl_button, PadButton* button) {
    switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: *button = PadButton::pad_up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *button = PadButton::pad_down; return true;
    case SDL_CONTROLLER_BUTTON_START: *button = PadButton::start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *button = PadButton::back; return true;
    default: return false;
    }
}

}  // namespace

ArmWindow::ArmWindow(SimulatedCard& card, const JointTable& table, SequenceSource sequence)
    : model_(card, table, sequence) {}

ArmWindow::ArmWindow(ArmReadout& arm, const JointTable& table, SequenceSource sequence)
    : model_(arm, table, sequence) {}

ArmWindow::~ArmWindow() { close(); }

void ArmWindow::close() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (model_.pixels().lent) model_.paint_into(nullptr, model_.width(), model_.height());  // the surface goes
    enlarged_.release();
    if (window_) SDL_DestroyWindow(window_);
    pad_ = nullptr;
    pad_id_ = -1;
    window_ = nullptr;
    x11_ = {};
    shown_ = false;
}

void ArmWindow::show_again() {
    if (!window_) return;
    if (!shown_) {
        if (mapped_) SDL_ShowWindow(window_);  // else it comes up with its first picture
        shown_ = true;
        stale_ = true;  // drawn whole: what it showed is gone
    }
    SDL_RaiseWindow(window_);
}

bool ArmWindow::open(const WindowRect& place, int scale) {
    scale_ = std::max(1, scale);
    const bool placed = place.w > 0 && place.h > 0;
    const int w = placed ? place.w : kArmWindowWidth * scale_, h = placed ? place.h : kArmWindowHeight * scale_;
    const int anywhere = static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    // mapped with its first whole picture, as the panel is: never black or half drawn
    window_ = SDL_CreateWindow(kArmWindowTitle, placed ? place.x : anywhere, placed ? place.y : anywhere, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("cannot open the arm window: ") + SDL_GetError();
        return false;
    }
    // a desktop too small for the whole window has it smaller, the view shrunk, the sliders whole
    SDL_SetWindowMinimumSize(window_, std::min(w, kArmWindowMinWidth * scale_), std::min(h, kArmWindowMinHeight * scale_));
    // the picture is never larger than the screen, whatever size the window is given
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) == 0 && screen.w > 0 && screen.h > 0) {
        most_w_ = std::max(screen.w, kArmWindowMinWidth * scale_);
        most_h_ = std::max(screen.h, kArmWindowMinHeight * scale_);
        SDL_SetWindowMaximumSize(window_, most_w_, most_h_);
    }
    window_id_ = SDL_GetWindowID(window_);
    x11_ = x11_connection(window_);
    keep_contents_when_mapped(window_);
    model_.resize(std::max(1, w / scale_), std::max(1, h / scale_));
    paint_enlarged(model_.width(), model_.height());
    shown_ = true;
    if (!model_.teaches()) return true;  // only the sliders' teaching device reads a gamepad
    // a gamepad is welcome but not needed; those plugged in now arrive as device-added events.
    // It teaches whichever window has the focus, or none.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_Log("armpanel: no gamepad support: %s", SDL_GetError());
    return true;
}

void ArmWindow::open_pad(int device_index) {
    if (pad_ || !SDL_IsGameController(device_index)) return;
    pad_ = SDL_GameControllerOpen(device_index);
    if (!pad_) return;
    pad_id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    model_.set_pad_connected(true);
}

bool ArmWindow::handle_pad_event(const SDL_Event& e, std::int64_t now_us) {
    if (!model_.teaches()) return false;
    TeachDevice& teach = model_.teach();
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (!pad_ || e.cdevice.which != pad_id_) return true;
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        pad_id_ = -1;
        teach.release_pad(now_us);
        model_.set_pad_connected(false);
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) open_pad(i);  // another one still plugged in
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis axis{};
        if (e.caxis.which == pad_id_ && pad_axis(e.caxis.axis, &axis)) teach.set_pad_axis(axis, e.caxis.value, now_us);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button{};
        if (e.cbutton.which == pad_id_ && pad_button(e.cbutton.button, &button))
            teach.set_pad_button(button, e.type == SDL_CONTROLLERBUTTONDOWN, now_us);
        return true;
    }
    default:
        return false;
    }
}

bool ArmWindow::to_own(std::uint32_t window_id, int x, int y, int* own_x, int* own_y) const {
    *own_x = to_model(x);
    *own_y = to_model(y);
    if (window_id == window_id_) return true;
    SDL_Window* other = SDL_GetWindowFromID(window_id);
    if (!other) return false;
    int ox = 0, oy = 0, ax = 0, ay = 0;
    SDL_GetWindowPosition(other, &ox, &oy);
    SDL_GetWindowPosition(window_, &ax, &ay);
    *own_x = to_model(x + ox - ax);
    *own_y = to_model(y + oy - ay);
    return true;
}

// Where the pointer is in this window's pixels, and whether the left button is still held: as the
// drag's last motion has them, or, once a check falls due or when no motion came, asked of the X
// server itself (under a capture SDL can miss a release and report motion to another window).
// False when there is nothing to go by.
bool ArmWindow::pointer_now(const Motion* motion, std::int64_t now_us, int* x, int* y, bool* held) {
    const bool check_due = !motion || now_us - last_check_us_ >= kArmDragCheckUs;
    int sx = 0, sy = 0, wx = 0, wy = 0;
    if (check_due && query_pointer(x11_, &sx, &sy, held)) {
        last_check_us_ = now_us;
        SDL_GetWindowPosition(window_, &wx, &wy);
        *x = to_model(sx - wx);
        *y = to_model(sy - wy);
        return true;
    }
    if (!motion || !to_own(motion->window_id, motion->x, motion->y, x, y)) return false;
    *held = motion->left_down;
    return true;
}

// The drag follows the pointer to where it is now, and ends when the button is found up.
void ArmWindow::follow_drag(const Motion* motion, std::int64_t now_us) {
    int x = 0, y = 0;
    bool held = true;
    if (!pointer_now(motion, now_us, &x, &y, &held)) return;
    if (held)
        model_.mouse_move(x, y, now_us);
    else
        end_drag(now_us);  // its release went astray
}

// Shift pressed or let go: a drag takes the motion before it the way it was going, and the rest
// the new way, from where the tip is.
void ArmWindow::shift_changed(bool held, std::int64_t now_us) {
    if (dragging_ && drag_moved_) {
        follow_drag(&drag_motion_, now_us);
        drag_moved_ = false;
    }
    model_.set_shift(held);
}

void ArmWindow::end_drag(std::int64_t now_us) {
    dragging_ = false;
    drag_moved_ = false;
    SDL_CaptureMouse(SDL_FALSE);
    model_.mouse_up(now_us);
}

// A press of the left button here starts a drag that has the pointer until the button comes up,
// wherever it goes. While the pointer is captured SDL reports it to the window holding the
// keyboard (the panel, often), and may lose the release: so a drag takes the motion, wheel and
// release of every window, follows the pointer where the display has it, and ends when the
// display has the button up.
bool ArmWindow::handle_pointer_event(const SDL_Event& e, std::int64_t now_us) {
    int x = 0, y = 0;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (dragging_) {
            // followed at the next follow, once for all the motion until then
            drag_motion_ = {e.motion.windowID, e.motion.x, e.motion.y, (e.motion.state & SDL_BUTTON_LMASK) != 0};
            drag_moved_ = true;
            return true;
        }
        if (e.motion.windowID != window_id_) return false;
        model_.set_shift((SDL_GetModState() & KMOD_SHIFT) != 0);
        model_.mouse_move(to_model(e.motion.x), to_model(e.motion.y), now_us);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!dragging_ && e.button.windowID != window_id_) return false;
        if (e.button.button != SDL_BUTTON_LEFT) return e.button.windowID == window_id_;
        if (!to_own(e.button.windowID, e.button.x, e.button.y, &x, &y)) {
            if (dragging_ && e.type == SDL_MOUSEBUTTONUP) end_drag(now_us);  // from no window: where, unknown
            return dragging_;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (dragging_) return true;
            dragging_ = true;
            last_check_us_ = now_us;
            SDL_CaptureMouse(SDL_TRUE);  // a drag goes on outside the window
            model_.mouse_down(x, y, e.button.clicks, now_us);
        } else if (dragging_) {
            model_.mouse_move(x, y, now_us);
            end_drag(now_us);
        }
        return true;
    case SDL_MOUSEWHEEL: {
        if (!dragging_ && e.wheel.windowID != window_id_) return false;
        if (!to_own(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY, &x, &y)) return false;
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches != 0) model_.wheel(x, y, notches, now_us);
        return true;
    }
    default:
        return false;
    }
}

bool ArmWindow::handle_event(const SDL_Event& e, std::int64_t now_us) {
    if (handle_pad_event(e, now_us)) return true;
    if (!window_) return false;
    if (handle_pointer_event(e, now_us)) return true;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.windowID != window_id_) return false;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            SDL_HideWindow(window_);  // for the rest of the run
            shown_ = false;
            if (dragging_) end_drag(now_us);
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            fit_model(w, h);  // the surface it painted into is made anew
        }
        stale_ = true;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT) {
            const Uint16 other = e.key.keysym.sym == SDLK_LSHIFT ? KMOD_RSHIFT : KMOD_LSHIFT;
            shift_changed(e.type == SDL_KEYDOWN || (e.key.keysym.mod & other) != 0, now_us);
        }
        if (e.key.windowID != window_id_) return false;
        return calibration_key(e.key, e.type == SDL_KEYDOWN, now_us);
    case SDL_TEXTINPUT:
        // keys typed over the arm window go to the program as well, but while calibrating
        return e.text.windowID == window_id_ && model_.calibrating();
    default:
        return false;
    }
}

// Ctrl+F9 enters and leaves the calibration mode (the program's screens use no function key with
// Ctrl); while calibrating, the arm window keeps every key for the mode but Ctrl+E.
bool ArmWindow::calibration_key(const SDL_KeyboardEvent& key, bool down, std::int64_t now_us) {
    const Uint16 mod = key.keysym.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0, alt = (mod & KMOD_ALT) != 0;
    if (key.keysym.sym == SDLK_F9 && ctrl && !shift && !alt) {
        if (down && !key.repeat) model_.toggle_calibration(now_us);
        return true;
    }
    if (!model_.calibrating()) return false;
    // Ctrl+E engages released servos in either window, calibrating too (window_events.cpp)
    if (key.keysym.sym == SDLK_e && ctrl && !shift && !alt) return false;
    if (!down) return true;
    std::optional<CalibrationKey> k;
    switch (key.keysym.sym) {
    case SDLK_0: k = CalibrationKey::base; break;
    case SDLK_1: k = CalibrationKey::shoulder; break;
    case SDLK_2: k = CalibrationKey::elbow; break;
    case SDLK_3: case SDLK_4: k = CalibrationKey::wrist; break;
    case SDLK_5: k = CalibrationKey::gripper; break;
    case SDLK_LEFT: k = shift ? CalibrationKey::much_less : CalibrationKey::less; break;
    case SDLK_RIGHT: k = shift ? CalibrationKey::much_more : CalibrationKey::more; break;
    case SDLK_DOWN: k = shift ? CalibrationKey::much_less_b : CalibrationKey::less_b; break;
    case SDLK_UP: k = shift ? CalibrationKey::much_more_b : CalibrationKey::more_b; break;
    case SDLK_s: k = ctrl ? CalibrationKey::save : CalibrationKey::straight; break;
    case SDLK_a: k = CalibrationKey::second; break;
    case SDLK_t: k = CalibrationKey::turn; break;
    case SDLK_v: k = shift ? CalibrationKey::verify_all : CalibrationKey::verify; break;
    case SDLK_LEFTBRACKET: k = shift ? CalibrationKey::turn_end1 : CalibrationKey::end1; break;
    case SDLK_RIGHTBRACKET: k = shift ? CalibrationKey::turn_end2 : CalibrationKey::end2; break;
    case SDLK_COMMA: case SDLK_LESS: k = CalibrationKey::turn_less; break;
    case SDLK_PERIOD: case SDLK_GREATER: k = CalibrationKey::turn_more; break;
    case SDLK_MINUS: case SDLK_KP_MINUS: k = CalibrationKey::angle_less; break;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: k = CalibrationKey::angle_more; break;
    case SDLK_RETURN: case SDLK_KP_ENTER: k = CalibrationKey::accept; break;
    case SDLK_ESCAPE: k = CalibrationKey::leave; break;
    default: break;
    }
    if (k && !(ctrl && *k != CalibrationKey::save)) model_.calibration_key(*k, now_us);
    return true;
}

void ArmWindow::tick(std::int64_t now_us, std::int64_t draw_budget_ns) {
    if (redrawing_ && (!shown_ || !window_)) {
        redrawing_ = false;  // hidden half way: shown again, it is drawn whole
        stale_ = true;
        model_.redraw_whole();
    }
    // a redraw under way paints the picture as it began, whatever moves meanwhile. A frame falling
    // due follows first, so that it shows the newest and the next follow and frame come together
    const bool frame_due = !redrawing_ && draw_budget_ns > 0 && shown_ && window_ && now_us - last_draw_us_ >= kArmFramePeriodUs;
    const bool follow_due = now_us - last_follow_us_ >= kArmFollowUs || (frame_due && now_us != last_follow_us_);
    if (follow_due) {
        last_follow_us_ = now_us;
        // a drag follows once a follow, for all the motion since the last, and also when SDL
        // reports nothing
        if (dragging_ && window_) follow_drag(drag_moved_ ? &drag_motion_ : nullptr, now_us);
        drag_moved_ = false;
        model_.advance(now_us);
        moving_ = shown_ && model_.needs_redraw();
    }
    if (draw_budget_ns <= 0 || !shown_ || !window_) return;
    if (!redrawing_) {
        if (now_us - last_draw_us_ < kArmFramePeriodUs) return;
        if (!stale_ && !model_.needs_redraw()) return;
        if (!begin_redraw()) return;
        last_draw_us_ = now_us;
    }
    draw_bands(draw_budget_ns);
}

// A redraw under way wants time at once; a changed picture its next frame; an arm that moved at
// the last follow, a gamepad or a drag's motion the next follow. Still, it waits for input or the
// next card pass.
std::int64_t ArmWindow::next_tick_us() const {
    if (redrawing_) return 0;
    std::int64_t due = kNothingDue;
    if (shown_ && window_ && (stale_ || model_.needs_redraw())) due = last_draw_us_ + kArmFramePeriodUs;
    if (moving_ || pad_ || drag_moved_) due = std::min(due, last_follow_us_ + kArmFollowUs);
    return due;
}

// Takes the picture as it is now; the rows that changed go to the screen, or all of them if the
// window needs all.
bool ArmWindow::begin_redraw() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (paint_enlarged(model_width(w), model_height(h))) {
        enlarged_.sync();  // the last redraw is read before it is painted over
        if (stale_) blacken_margins(w, h);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        paint_in(surface);
    }
    model_.begin_draw();
    next_row_ = stale_ ? 0 : model_.drawn_top();
    end_row_ = stale_ ? model_.height() : model_.drawn_bottom();
    send_whole_ = stale_;
    stale_ = false;
    redrawing_ = next_row_ < end_row_;
    return redrawing_;
}

void ArmWindow::draw_bands(std::int64_t budget_ns) {
    const std::int64_t start = RealClock::monotonic_ns();
    while (next_row_ < end_row_) {
        int rows = end_row_ - next_row_;
        if (budget_ns != kDrawAnyTime) {
            const std::int64_t left_ns = budget_ns - (RealClock::monotonic_ns() - start);
            const std::int64_t fit = left_ns / row_cost_ns_;
            // each band costs a little whatever its size: none smaller than the least, unless
            // the rows left are fewer, or a slow machine fits no more even at the ceiling
            const std::int64_t least = std::max<std::int64_t>(
                1, std::min<std::int64_t>({kArmLeastBandRows, rows, left_ns / kArmRowCostMaxNs}));
            if (fit < least) return;
            rows = static_cast<int>(std::min<std::int64_t>(rows, fit));
        }
        const std::int64_t band_start = RealClock::monotonic_ns();
        model_.draw_rows(next_row_, next_row_ + rows);
        send_rows(next_row_, next_row_ + rows);
        const std::int64_t cost = (RealClock::monotonic_ns() - band_start) / rows;
        row_cost_ns_ += cost >= row_cost_ns_ ? (cost - row_cost_ns_ + 1) / 2 : -((row_cost_ns_ - cost) >> kArmRowCostFallShift);
        row_cost_ns_ = std::clamp<std::int64_t>(row_cost_ns_, 1, kArmRowCostMaxNs);
        next_row_ += rows;
    }
    redrawing_ = false;
    ++redraws_;
    if (!mapped_) {
        // the first picture is whole (in the surface, or the server's pixmap): the window comes up
        // with it, drawn whole once mapped
        SDL_ShowWindow(window_);
        if (enlarged_.usable())
            enlarged_.show_all();
        else
            SDL_UpdateWindowSurface(window_);
        mapped_ = true;
    }
}

// An enlarged picture on X is painted into memory shared with the X server, which enlarges it
// into the window; true when the canvas paints there, at model_w x model_h (made anew for a new
// size). False where the server cannot: SDL's window surface is used from then on.
bool ArmWindow::paint_enlarged(int model_w, int model_h) {
    if (scale_ == 1 || x11_.fd < 0 || no_enlarging_) return false;
    const bool same = enlarged_.usable() && enlarged_.width() == model_w && enlarged_.height() == model_h;
    if (same && model_.pixels().lent == enlarged_.pixels()) return true;
    if (!same) {
        if (model_.pixels().lent) model_.paint_into(nullptr, model_.width(), model_.height());  // let go before it goes
        if (!enlarged_.make(x11_, model_w, model_h, scale_)) {
            no_enlarging_ = true;
            return false;
        }
    }
    model_.paint_into(enlarged_.pixels(), model_w, model_h);
    stale_ = true;
    return true;
}

// What the enlarged picture leaves of the window (its size not a whole number of model pixels,
// or larger than the picture's cap), black.
void ArmWindow::blacken_margins(int w, int h) {
    const int pw = model_.width() * scale_, ph = model_.height() * scale_;
    enlarged_.fill_black(pw, 0, w - pw, h);
    enlarged_.fill_black(0, ph, std::min(w, pw), h - ph);
}

// The model paints straight into the surface where it has the canvas's layout and room for the
// least canvas; elsewhere into its own memory, its rows converted into the surface as they are sent.
void ArmWindow::paint_in(SDL_Surface* surface) {
    const bool fits = scale_ == 1 && surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch == surface->w * 4 &&
                      !SDL_MUSTLOCK(surface) && surface->w >= kArmWindowMinWidth && surface->h >= kArmWindowMinHeight &&
                      surface->w <= most_w_ && surface->h <= most_h_;
    const Canvas& canvas = model_.pixels();
    if (fits) {
        if (canvas.lent != surface->pixels || canvas.width != surface->w || canvas.height != surface->h) {
            model_.paint_into(static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h);
            stale_ = true;
        }
    } else if (canvas.lent) {
        fit_model(surface->w, surface->h);
    } else if (model_width(surface->w) != model_.width() || model_height(surface->h) != model_.height()) {
        model_.resize(model_width(surface->w), model_height(surface->h));
    }
}

// Rows of the model's pixels to the window surface and the screen: of those, the parts the redraw
// changed (the view's and the teaching panel's, apart), or all of them when the window needs all.
void ArmWindow::send_rows(int top, int bottom) {
    SDL_Surface* surface = enlarged_.usable() ? nullptr : SDL_GetWindowSurface(window_);
    int window_w = 0, window_h = 0;
    if (surface) {
        window_w = surface->w;
        window_h = surface->h;
    } else if (enlarged_.usable()) {
        SDL_GetWindowSize(window_, &window_w, &window_h);
    } else {
        return;
    }
    if (send_whole_) {
        send_rect(surface, Rect{0, top, model_.pixels().width, bottom - top}, window_w, window_h);
        return;
    }
    const ArmViewModel::ChangedRects changed = model_.changed_rects(top, bottom);
    send_rect(surface, changed.view, window_w, window_h);
    send_rect(surface, changed.panel, window_w, window_h);
}

// Model pixels `changed`, as far as the window of window_w x window_h shows them, to the screen:
// through the X server's enlarging, else the window surface (null: the X server enlarges).
void ArmWindow::send_rect(SDL_Surface* surface, const Rect& changed, int window_w, int window_h) {
    const Canvas& canvas = model_.pixels();
    const int x = changed.x, w = std::min(to_model(window_w), changed.x + changed.w) - x;
    const int top = changed.y;
    const int bottom = std::min({changed.y + changed.h, to_model(window_h), canvas.height});
    if (bottom <= top || w <= 0) return;
    if (!surface) {
        enlarged_.send(x, top, w, bottom - top);
        return;
    }
    if (scale_ > 1) {
        send_scaled(surface, Rect{x, top, w, bottom - top});
        return;
    }
    if (canvas.data() != surface->pixels) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        const std::uint32_t* from = canvas.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(canvas.width) +
                                    static_cast<std::size_t>(x);
        SDL_ConvertPixels(w, bottom - top, SDL_PIXELFORMAT_RGB888, from, canvas.width * 4, surface->format->format,
                          static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{top} * surface->pitch +
                              std::ptrdiff_t{x} * surface->format->BytesPerPixel,
                          surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    const SDL_Rect rect{x, top, w, bottom - top};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

// Model pixels `r` to the surface, each a square of scale_ window pixels, and to the screen:
// straight into a surface of the canvas's layout, else enlarged a few rows at a time and converted,
// so that no enlarged copy of the whole picture is kept.
void ArmWindow::send_scaled(SDL_Surface* surface, const Rect& r) {
    const Canvas& canvas = model_.pixels();
    const int out_w = r.w * scale_;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int wx = r.x * scale_, wy = r.y * scale_;
    const SDL_Rect rect{wx, wy, out_w, r.h * scale_};
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        // the canvas's own layout: enlarged straight into the surface
        for (int row = 0; row < r.h; ++row) {
            const std::uint32_t* from = canvas.data() + static_cast<std::size_t>(r.y + row) * static_cast<std::size_t>(canvas.width) +
                                        static_cast<std::size_t>(r.x);
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t{wy + row * scale_} * surface->pitch) + wx;
            enlarge_row(from, r.w, scale_, line);
            for (int copy = 1; copy < scale_; ++copy)
                std::copy_n(line, out_w, reinterpret_cast<std::uint32_t*>(reinterpret_cast<Uint8*>(line) + std::ptrdiff_t{copy} * surface->pitch));
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        return;
    }
    const int chunk_rows = std::min(r.h, kArmScaledChunkRows);
    scaled_.resize(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(chunk_rows * scale_));
    for (int first = 0; first < r.h; first += chunk_rows) {
        const int rows = std::min(chunk_rows, r.h - first);
        for (int row = 0; row < rows; ++row) {
            const std::uint32_t* from = canvas.data() +
                                        static_cast<std::size_t>(r.y + first + row) * static_cast<std::size_t>(canvas.width) +
                                        static_cast<std::size_t>(r.x);
            std::uint32_t* to = scaled_.data() + static_cast<std::size_t>(row * scale_) * static_cast<std::size_t>(out_w);
            enlarge_row(from, r.w, scale_, to);
            for (int copy = 1; copy < scale_; ++copy)
                std::copy_n(to, out_w, to + static_cast<std::size_t>(copy) * static_cast<std::size_t>(out_w));
        }
        SDL_ConvertPixels(out_w, rows * scale_, SDL_PIXELFORMAT_RGB888, scaled_.data(), out_w * 4, surface->format->format,
                          static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{wy + first * scale_} * surface->pitch +
                              std::ptrdiff_t{wx} * surface->format->BytesPerPixel,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

}  // namespace armpanel
