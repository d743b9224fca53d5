// The X pointer moved and clicked through the X server's test extension, as a hand would.
// Apart from the test's own code: the X headers' names clash with the program's.
#pragma once

namespace armpanel {

class FakePointer {
public:
    FakePointer();  // on $DISPLAY
    ~FakePointer();
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    // Whether the display is open and has the test extension.
    bool ok() const { return ok_; }
    void move_to(int screen_x, int screen_y);  // sent at once
    void left_button(bool down);

private:
    void* dpy_ = nullptr;
    bool ok_ = false;
};

}  // namespace armpanel
