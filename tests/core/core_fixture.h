// Program state at its starting values on the headless host, with a watchdog script so that a
// dialog left waiting for a key ends the test instead of hanging it.
#pragma once
#include <cstring>
#include <vector>

#include "core/core.h"
#include "state/state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"

namespace armpanel {

class CoreTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        script("wait 60\n");
        state_at_start();
        clear_card_log();
    }

    // Fills lines 0..n-1 with poses told apart by their first axis (and time byte t).
    static void Lines(int n, unsigned char t = 0) {
        for (int i = 0; i < n; ++i) rec[i] = pos{{static_cast<unsigned char>(i), 128, 128, 128, 128, 128}, t};
        nli = n;
    }

    // Poses written to the outputs, from the card log.
    std::vector<pos> Sent() const {
        std::vector<pos> sent;
        int axis = 0;
        pos p{};
        for (const CardAccess& a : card_log()) {
            if (a.op != 'W' || a.offset < 0xE0 || a.offset > 0xE5) continue;
            p.a[a.offset - 0xE0] = a.value;
            if (++axis == kAxes) {
                sent.push_back(p);
                axis = 0;
            }
        }
        return sent;
    }
};

inline bool SameAxes(const pos& x, const pos& y) { return std::memcmp(x.a, y.a, sizeof x.a) == 0; }

// The state every action could touch, to show that one touched nothing.
struct State {
    int con, acq, mod, pla, pau, inc, tim, nli, aut, nim, lis, pin;
    long t1;
    pos tem, pan;
    bool operator==(const State& o) const {
        return con == o.con && acq == o.acq && mod == o.mod && pla == o.pla && pau == o.pau && inc == o.inc &&
               tim == o.tim && nli == o.nli && aut == o.aut && nim == o.nim && lis == o.lis && pin == o.pin &&
               t1 == o.t1 && SameAxes(tem, o.tem) && SameAxes(pan, o.pan);
    }
};

inline State StateNow() {
    return {CON, ACQ, MOD, PLA, PAU, inc, tim, nli, aut, nim, lis, pin, t1, tem, pan};
}

}  // namespace armpanel
