// A host that, once the main loop runs, types a list of keys into the program one at a time as a
// user would: each after the one before was read and the program has run on for a moment, so
// that no screen drops it as typed ahead. Everything else goes to the host it wraps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/pc_keys.h"

namespace armpanel {

class StartKeysHost final : public Host {
public:
    StartKeysHost(Host& inner, std::vector<KeyCode> keys) : inner_(inner), keys_(std::move(keys)) {}

    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override { inner_.delay_ms(ms); }
    void poll(Poll what) override;
    void graphics_mode(bool on) override { inner_.graphics_mode(on); }
    [[noreturn]] void end_program(int code) override;

    bool done() const { return next_ == keys_.size() && !waiting_; }

private:
    Host& inner_;
    std::vector<KeyCode> keys_;
    std::size_t next_ = 0;
    bool started_ = false;  // the main loop has begun
    bool waiting_ = false;  // the last key pushed is not read yet
    std::int64_t read_at_us_ = 0;
};

}  // namespace armpanel
