// The mouse driver behind interrupt 33h: reset, show/hide counter, read, move, cursor shape.
#include "platform/mouse.h"

#include <cstring>

#include "platform/frame.h"
#include "platform/host.h"

namespace armpanel {
namespace {

constexpr std::uint16_t kDriverPresent = 0xFFFF;  // AX after reset with a driver
constexpr std::uint16_t kButtonCount = 3;         // BX after reset
constexpr int kMaskWords = 2 * kCursorSize;       // screen mask, then cursor mask

struct Driver {
    bool installed = true;
    int counter = -1;  // visible only at 0
    int x = kScreenWidth / 2;
    int y = kScreenHeight / 2;
    unsigned buttons = 0;
    int hot_x = 0;
    int hot_y = 0;
    std::uint16_t screen_mask[kCursorSize];
    std::uint16_t cursor_mask[kCursorSize];
};

// The shape a reset leaves: transparent until the program selects one of its own.
void default_shape(Driver& d) {
    d.hot_x = d.hot_y = 0;
    for (int k = 0; k < kCursorSize; ++k) {
        d.screen_mask[k] = 0xFFFF;
        d.cursor_mask[k] = 0x0000;
    }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

Driver power_on() {
    Driver d;
    default_shape(d);
    return d;
}

Driver driver = power_on();

void place(int x, int y) {
    driver.x = clamp(x, 0, kScreenWidth - 1);
    driver.y = clamp(y, 0, kScreenHeight - 1);
}

// One driver call; `r` holds the request and receives the reply.
void call(REGS& r, const SREGS* seg) {
    if (!driver.installed) {
        // nothing answers: the registers come back unchanged, so a reset reports AX = 0;
        // a read still lets the host move on in time
        if (r.x.ax == 3) host().poll(Poll::mouse_read);
        return;
    }
    switch (r.x.ax) {
    case 0:
        driver.counter = -1;
        place(kScreenWidth / 2, kScreenHeight / 2);
        default_shape(driver);
        r.x.ax = kDriverPresent;
        r.x.bx = kButtonCount;
        break;
    case 1:
        if (driver.counter < 0) ++driver.counter;
        break;
    case 2:
        --driver.counter;
        break;
    case 3:
        host().poll(Poll::mouse_read);
        r.x.bx = static_cast<std::uint16_t>(driver.buttons);
        r.x.cx = static_cast<std::uint16_t>(driver.x);
        r.x.dx = static_cast<std::uint16_t>(driver.y);
        break;
    case 4:
        place(static_cast<std::int16_t>(r.x.cx), static_cast<std::int16_t>(r.x.dx));
        break;
    case 9:
        if (seg && seg->es) {
            std::uint16_t words[kMaskWords];
            std::memcpy(words, static_cast<const std::uint8_t*>(seg->es) + r.x.dx, sizeof words);
            std::memcpy(driver.screen_mask, words, sizeof driver.screen_mask);
            std::memcpy(driver.cursor_mask, words + kCursorSize, sizeof driver.cursor_mask);
            driver.hot_x = static_cast<std::int16_t>(r.x.bx);
            driver.hot_y = static_cast<std::int16_t>(r.x.cx);
        }
        break;
    default:
        break;
    }
}

}  // namespace

int int86x(int intno, REGS* in, REGS* out, SREGS* seg) {
    REGS r = *in;  // request and reply may be the same block
    if (intno == kMouseInterrupt) call(r, seg);
    *out = r;
    return r.x.ax;
}

int int86(int intno, REGS* in, REGS* out) { return int86x(intno, in, out, nullptr); }

MouseCursorView mouse_cursor() {
    MouseCursorView v;
    v.x = driver.x;
    v.y = driver.y;
    v.visible = driver.installed && driver.counter == 0;
    v.hot_x = driver.hot_x;
    v.hot_y = driver.hot_y;
    std::memcpy(v.screen_mask, driver.screen_mask, sizeof v.screen_mask);
    std::memcpy(v.cursor_mask, driver.cursor_mask, sizeof v.cursor_mask);
    return v;
}

void mouse_host_position(int x, int y) { place(x, y); }
void mouse_host_buttons(unsigned bits) { driver.buttons = bits & 7u; }
void mouse_set_installed(bool installed) { driver.installed = installed; }

void mouse_reset() {
    driver = power_on();
}

}  // namespace armpanel
