// A host whose time moves only when the code under test waits or the test sets it.
#pragma once
#include <cstdint>

#include "platform/host.h"

namespace armpanel {

class ManualHost final : public Host {
public:
    std::int64_t now = 0;
    std::int64_t now_us() override { return now; }
    void delay_ms(unsigned ms) override { now += std::int64_t{ms} * 1000; }
    void poll(Poll) override {}
    [[noreturn]] void end_program(int code) override { throw code; }
};

}  // namespace armpanel
