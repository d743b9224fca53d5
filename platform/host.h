// The back end under the platform services: time, waiting, host input and the end of the process.
// The program's loops never return; the services call into the host at every poll and every wait.
#pragma once
#include <cstdint>

namespace armpanel {

enum class Poll {
    keyboard_empty,  // kbhit/bioskey(1) found no key waiting
    keyboard_read,   // a key was taken from the queue
    mouse_read,      // the mouse driver was asked for position and buttons
    main_loop_pass,  // the main loop begins a pass: no dialog is open
};

class Host {
public:
    virtual ~Host() = default;
    // Monotonic time in microseconds since the host started.
    virtual std::int64_t now_us() = 0;
    // Waits at least ms milliseconds from the call.
    virtual void delay_ms(unsigned ms) = 0;
    // Delivers host input into the keyboard queue and mouse driver; may advance time.
    virtual void poll(Poll what) = 0;
    // graphics mode switched on (initgraph) or off (closegraph)
    virtual void graphics_mode(bool /*on*/) {}
    // Ends the program with this exit status; never returns.
    [[noreturn]] virtual void end_program(int code) = 0;
};

// The host in force; a null host (virtual time that only delays advance) until one is set.
Host& host();
void set_host(Host* h);

}  // namespace armpanel
