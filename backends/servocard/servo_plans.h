// Each servo's move under way, as the servo card planned it (servo_card.h), for the card's own
// source files.
#pragma once
#include "backends/servocard/servo_card.h"
#include "motion/move_planner.h"

namespace armpanel {

struct ServoCard::Plans {
    ServoPlan servo[kAxes];
};

}  // namespace armpanel
