#include "backends/servocard/servo_protocol.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/servocard/servo_map.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ServoProtocol, TargetCommands) {
    struct Case {
        ServoProtocol p;
        int channel, pulse_qus, move_ms;
        Bytes bytes;
    };
    const Case cases[] = {
        // 1500 us = 6000 quarters = 0x1770: low seven bits 0x70, high seven 0x2E
        {ServoProtocol::maestro, 0, 6000, 0, {0x84, 0x00, 0x70, 0x2E}},
        {ServoProtocol::maestro, 23, 4000, 100, {0x84, 0x17, 0x20, 0x1F}},  // the move time is not the binary protocol's
        {ServoProtocol::maestro, 5, 0x3FFF, 0, {0x84, 0x05, 0x7F, 0x7F}},
        {ServoProtocol::maestro, 5, 0x4000, 0, {0x84, 0x05, 0x7F, 0x7F}},   // beyond 14 bits: held at the top
        {ServoProtocol::ssc32, 0, 6000, 0, text("#0P1500\r")},
        {ServoProtocol::ssc32, 31, 8000, 250, text("#31P2000T250\r")},
        {ServoProtocol::ssc32, 3, 4001, 0, text("#3P1000\r")},              // to the nearest microsecond
        {ServoProtocol::ssc32, 3, 4002, 0, text("#3P1001\r")},
        {ServoProtocol::ssc32, 2, 4000, 70000, text("#2P1000T65535\r")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode_target(c.p, c.channel, c.pulse_qus, c.move_ms), c.bytes) << c.channel << " " << c.pulse_qus;
}

TEST(ServoProtocol, QueriesAndTheirAnswers) {
    struct Case {
        ServoQuery q;
        Bytes bytes;
        std::size_t answer_bytes;
    };
    const Case cases[] = {
        {encode_position_query(ServoProtocol::maestro, 4), {0x90, 0x04}, 2},
        {encode_input_query(ServoProtocol::maestro, 11), {0x90, 0x0B}, 2},
        {encode_position_query(ServoProtocol::ssc32, 17), text("QP17\r"), 1},
        {encode_input_query(ServoProtocol::ssc32, 0), text("VA\r"), 1},
        {encode_input_query(ServoProtocol::ssc32, 7), text("VH\r"), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.q.bytes, c.bytes);
        EXPECT_EQ(c.q.answer_bytes, c.answer_bytes);
    }
    struct Answer {
        ServoProtocol p;
        Bytes answer;
        int position_qus, input;
    };
    const Answer answers[] = {
        {ServoProtocol::maestro, {0x70, 0x17}, 6000, 255},  // readings above 1023 count as 1023
        {ServoProtocol::maestro, {0x00, 0x02}, 512, 128},
        {ServoProtocol::maestro, {0xFF, 0x03}, 1023, 255},
        {ServoProtocol::maestro, {0x00, 0x00}, 0, 0},
        {ServoProtocol::ssc32, {150}, 6000, 150},           // units of 10 us
        {ServoProtocol::ssc32, {255}, 10200, 255},
    };
    for (const Answer& a : answers) {
        EXPECT_EQ(decode_position_qus(a.p, a.answer.data()), a.position_qus) << int(a.answer[0]);
        EXPECT_EQ(decode_input(a.p, a.answer.data()), a.input) << int(a.answer[0]);
    }
}

TEST(ServoProtocol, AxisValuesAndPulsesMapBothWays) {
    const AxisMap plain{0, 1000, 2000};
    const AxisMap turned{0, 2100, 900};  // an axis mounted the other way round
    struct Case {
        const AxisMap& axis;
        int value, pulse_qus;
    };
    const Case cases[] = {
        {plain, 0, 4000},   {plain, 255, 8000},  {plain, 128, 6008}, {plain, 1, 4016},
        {turned, 0, 8400},  {turned, 255, 3600}, {turned, 128, 5991},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pulse_for(c.axis, c.value), c.pulse_qus) << c.value;
        EXPECT_EQ(value_for(c.axis, c.pulse_qus), c.value) << c.pulse_qus;
    }
    // every value comes back as itself, and pulses beyond the ends read as the ends
    for (int v = 0; v <= 255; ++v) {
        EXPECT_EQ(value_for(plain, pulse_for(plain, v)), v);
        EXPECT_EQ(value_for(turned, pulse_for(turned, v)), v);
    }
    EXPECT_EQ(value_for(plain, 0), 0);
    EXPECT_EQ(value_for(plain, 10000), 255);
    EXPECT_EQ(value_for(turned, 10000), 0);
    // the ASCII protocol's 10 us steps land within one unit (1000 us over 255 is ~3.9 us a unit)
    EXPECT_EQ(value_for(plain, 150 * 40), 128);
}

}  // namespace
}  // namespace armpanel
