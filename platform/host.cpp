#include "platform/host.h"
#include "platform/main_loop_pass.h"

#include <cstdlib>

namespace armpanel {
namespace {

// Until a back end is set: time moves only when the program waits.
class NullHost final : public Host {
public:
    std::int64_t now_us() override { return now_us_; }
    void delay_ms(unsigned ms) override { now_us_ += std::int64_t{ms} * 1000; }
    void poll(Poll) override {}
    [[noreturn]] void end_program(int code) override { std::exit(code); }

private:
    std::int64_t now_us_ = 0;
};

NullHost null_host;
Host* current = &null_host;

}  // namespace

Host& host() { return *current; }
void set_host(Host* h) { current = h ? h : &null_host; }
void main_loop_pass_begins() { current->poll(Poll::main_loop_pass); }

}  // namespace armpanel
