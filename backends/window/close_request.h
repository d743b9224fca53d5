// Closing the window: the exit question, asked as Esc asks it. Inside a dialog the Esc cancels
// the dialog, and the question follows once the program is back in its main loop.
#pragma once

namespace armpanel {

class CloseRequest {
public:
    // The window was asked to close: Esc goes into the keyboard queue.
    void requested();
    // The main loop begins a pass: if the request's Esc was taken by a dialog, one more Esc.
    void main_loop_pass();

private:
    bool pending_ = false;
};

}  // namespace armpanel
