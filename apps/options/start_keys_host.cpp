#include "apps/options/start_keys_host.h"

#include <cstdlib>

#include "platform/keyboard.h"

namespace armpanel {
namespace {

constexpr std::int64_t kRunOnUs = 100'000;  // the program's time after a key before the next

}  // namespace

void StartKeysHost::poll(Poll what) {
    const std::int64_t now = inner_.now_us();
    if (what == Poll::main_loop_pass && !started_) {
        started_ = true;
        read_at_us_ = now;
    }
    if (waiting_ && keyboard_empty()) {
        waiting_ = false;
        read_at_us_ = now;
    }
    // never while a key is being taken: a reader that drops keys typed ahead would drop this one
    if (started_ && !waiting_ && what != Poll::keyboard_read && next_ < keys_.size() && keyboard_empty() &&
        now - read_at_us_ >= kRunOnUs) {
        keyboard_push(keys_[next_].ascii, keys_[next_].scan);
        ++next_;
        waiting_ = true;
    }
    inner_.poll(what);
}

void StartKeysHost::end_program(int code) {
    inner_.end_program(code);
    std::abort();  // not reached: the host it wraps ends the program
}

}  // namespace armpanel
