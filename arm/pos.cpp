// The pose's exchange with the interface card: one byte per access, 1 ms before each.
#include "arm/pos.h"

#include "platform/card.h"
#include "platform/clock.h"

namespace armpanel {

unsigned Seg = kCardSegment;
unsigned W = kCardWrite;
unsigned R = kCardRead;

const unsigned char kFeedbackCodes[kAxes] = {feedback_code(0), feedback_code(1), feedback_code(2),
                                             feedback_code(3), feedback_code(4), feedback_code(5)};
const unsigned char kLearnCodes[kAxes] = {simulator_code(0), simulator_code(1), simulator_code(2),
                                          simulator_code(3), simulator_code(4), simulator_code(5)};

namespace {

// Selects a channel, triggers it and keeps the second of two reads (the first is stale).
unsigned char read_channel(unsigned char code, unsigned offset) {
    delay(kCardWaitMs);
    pokeb(Seg, W + kSelectOffset, static_cast<char>(code));
    delay(kCardWaitMs);
    pokeb(Seg, W + kTriggerOffset, 0);
    delay(kCardWaitMs);
    peekb(Seg, offset);
    delay(kCardWaitMs);
    return peekb(Seg, offset);
}

}  // namespace

void pos::Send() {
    for (unsigned i = 0; i < kAxes; ++i) {
        delay(kCardWaitMs);
        pokeb(Seg, W + i, static_cast<char>(a[i]));
    }
}

void pos::Feedback() {
    for (int i = 0; i < kAxes; ++i) a[i] = read_channel(kFeedbackCodes[i], R + kFeedbackRead);
}

void pos::Learn() {
    for (int i = 0; i < kAxes; ++i) a[i] = read_channel(kLearnCodes[i], R + kSimulatorRead);
}

void pos::Center() {
    for (int i = 0; i < kAxes; ++i) a[i] = kAxisCentre;
    t = 0;
}

}  // namespace armpanel
