// The card waits' schedule. On a card that keeps its own pace each wait ends a whole number of
// milliseconds after the deadline of the one before, so that lateness in one wait never adds to
// the next and a pass of k waits takes k ms; a wait asked more than one card wait after the last
// deadline (the program did something long in between) starts the schedule anew from the moment
// it is asked. On a card that needs real spacing a wait ends its time after the moment it is
// asked: a late one is not made up by shortening the next, only not added to it.
#pragma once
#include <cstdint>

namespace armpanel {

constexpr std::int64_t kCarryOnNs = 1'000'000;  // one card wait

class WaitSchedule {
public:
    // The deadline (monotonic ns) of a wait of ms asked at now_ns; it becomes the schedule's.
    std::int64_t next(std::int64_t now_ns, unsigned ms) {
        const std::int64_t base = started_ && now_ns - due_ns_ <= kCarryOnNs ? due_ns_ : now_ns;
        started_ = true;
        due_ns_ = base + std::int64_t{ms} * 1'000'000;
        return due_ns_;
    }
    // The deadline of a wait of ms asked at now_ns on a card that needs real spacing.
    std::int64_t next_spaced(std::int64_t now_ns, unsigned ms) {
        started_ = true;
        due_ns_ = now_ns + std::int64_t{ms} * 1'000'000;
        return due_ns_;
    }
    // The last wait's deadline, and whether it is still to come at now_ns.
    std::int64_t due_ns() const { return due_ns_; }
    bool ahead(std::int64_t now_ns) const { return started_ && due_ns_ > now_ns; }

private:
    bool started_ = false;
    std::int64_t due_ns_ = 0;
};

}  // namespace armpanel
