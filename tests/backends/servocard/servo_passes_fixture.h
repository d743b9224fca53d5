// The servo card tests' fixture: the test's clock as the host, and the program's passes on it.
#pragma once
#include <gtest/gtest.h>

#include "tests/backends/servocard/servo_rig.h"
#include "tests/support/manual_host.h"

namespace armpanel {

class ServoPassesTest : public ::testing::Test {
protected:
    void SetUp() override { set_host(&host_); }
    void TearDown() override { set_host(nullptr); }
    // The program's passes for ms: the pose sent and the feedback read every 50 ms, the card's tick between.
    void passes(Rig& rig, int ms, const pos& p) { program_passes(rig, host_.now, ms, p); }
    ManualHost host_;
};

}  // namespace armpanel
