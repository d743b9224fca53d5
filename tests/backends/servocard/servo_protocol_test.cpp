/*
 * Checks the pure conversions between arm axis values, servo pulses and the bytes of the two
 * controller protocols; no port or clock is involved. Most tests walk a table of cases, each row
 * giving an input and the exact bytes, reading or value expected from it. The dialect returned for
 * a protocol encodes targets, limits and questions and decodes the answers, while the axis map
 * functions work apart from it. Pulses are held in quarter microseconds throughout, so a row's
 * pulse divided by four gives microseconds.
 */
#include "backends/servocard/servo_protocol.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/servocard/servo_map.h"
#include "motion/move_planner.h"

namespace armpanel {
namespace {

using Bytes = std::vector<std::uint8_t>;
Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

using Kind = ServoQuestion::Kind;
using Reading = ServoReading::Kind;

TEST(ServoProtocol, TargetGroupsAndLimits) {
    const ServoDialect& m = servo_dialect(ServoProtocol::maestro);
    const ServoDialect& a = servo_dialect(ServoProtocol::ssc32);
    struct Case {
        const ServoDialect& d;
        std::vector<ServoTarget> targets;
        int move_ms;
        Bytes bytes;
    };
    // A move time of 0 leaves T out of the ASCII line, and a longer one is held at 65535 ms. The
    // binary rows carry no time at all: the 100 ms in the second row adds no byte. 4002 quarters
    // is 1000.5 us, and the half rounds up to 1001.
    const Case cases[] = {
        // 1500 us = 6000 quarters = 0x1770: low seven bits 0x70, high seven 0x2E
        {m, {{0, 6000}}, 0, {0x84, 0x00, 0x70, 0x2E}},
        {m, {{23, 4000}, {5, 0x4000}}, 100, {0x84, 0x17, 0x20, 0x1F, 0x84, 0x05, 0x7F, 0x7F}},  // held at 14 bits
        {a, {{0, 6000}}, 0, text("#0P1500\r")},
        {a, {{0, 6000}, {3, 6480, 900}}, 400, text("#0P1500#3P1620S900T400\r")},
        {a, {{3, 4001}}, 0, text("#3P1000\r")},  // to the nearest microsecond
        {a, {{3, 4002}}, 0, text("#3P1001\r")},
        {a, {{2, 4000}}, 70000, text("#2P1000T65535\r")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.d.encode_targets(c.targets, c.move_ms), c.bytes) << c.d.name;
    EXPECT_EQ(m.encode_speed(3, 40), (Bytes{0x87, 3, 40, 0}));
    // 200 is 1 * 128 + 72, so the low seven bits are 0x48 and the high ones 1. Data bytes stay
    // below 0x80, which marks a command byte.
    EXPECT_EQ(m.encode_accel(3, 200), (Bytes{0x89, 3, 0x48, 1}));
    // limits in the controller's units, rounded down: never above the setting
    struct Units {
        int (*convert)(double, const ControllerUnits&);
        int value, units;
    };
    // A speed unit is 25 us/s, so 74 gives 2.96 and is cut to 2. An acceleration unit is 312.5
    // us/s², so 624 falls just short of 2 units, and 80000 would be 256 but is held at 255.
    for (Units u : {Units{speed_units_of, 0, 0}, Units{speed_units_of, 1000, 40}, Units{speed_units_of, 38, 1},
                    Units{speed_units_of, 74, 2}, Units{speed_units_of, 10'000'000, kMaestroSpeedMax},
                    Units{accel_units_of, 0, 0}, Units{accel_units_of, 1000, 3}, Units{accel_units_of, 624, 1},
                    Units{accel_units_of, 80000, 255}, Units{accel_units_of, 1'000'000, 255}})
        EXPECT_EQ(u.convert(u.value, m.units), u.units) << u.value;
}

TEST(ServoProtocol, QuestionsGoTogetherAndAnswersThatCannotBeAreSaidSo) {
    const ServoDialect& m = servo_dialect(ServoProtocol::maestro);
    const ServoDialect& a = servo_dialect(ServoProtocol::ssc32);
    const std::vector<ServoQuestion> questions = {{Kind::position, 4}, {Kind::input, 1}, {Kind::position, 17}};
    const ServoQuery mq = m.encode_questions(questions);
    EXPECT_EQ(mq.bytes, (Bytes{0x90, 4, 0x90, 1, 0x90, 17}));
    // Two bytes for each of the three answers, whatever the mix of positions and inputs.
    EXPECT_EQ(mq.answer_bytes, 6u);
    const ServoQuery aq = a.encode_questions(questions);
    EXPECT_EQ(aq.bytes, text("QP4VBQP17\r"));  // one line, one byte back each
    EXPECT_EQ(aq.answer_bytes, 3u);
    // The error register belongs to the whole controller, so its question carries no channel byte.
    EXPECT_EQ(m.encode_questions({{Kind::errors, 0}}).bytes, Bytes{0xA1});
    struct Case {
        const ServoDialect& d;
        ServoQuestion q;
        Bytes answer;
        Reading kind;
        int value;
    };
    // Binary answers come low byte first: 0x70, 0x17 is 0x1770, or 6000. An analog input's ten
    // bits are scaled down to eight (512 to 128), but an impossible reading keeps its raw number,
    // as 1024 does. An ASCII position byte counts 10 us steps and reads as the middle of one: 50
    // is 505 us, or 2020 quarters.
    const Case cases[] = {
        {m, {Kind::position, 0}, {0x70, 0x17}, Reading::value, 6000},
        {m, {Kind::position, 0}, {0x00, 0x00}, Reading::no_pulse, 0},
        {m, {Kind::position, 0}, {0xFF, 0xFF}, Reading::impossible, 0xFFFF},    // 16 ms
        {m, {Kind::position, 0}, {0x3F, 0x06}, Reading::impossible, 1599},      // 399.75 us
        {m, {Kind::position, 0}, {0x40, 0x06}, Reading::value, 1600},           // 400 us
        {m, {Kind::position, 0}, {0xA0, 0x28}, Reading::value, 10400},          // 2600 us
        {m, {Kind::position, 0}, {0xA1, 0x28}, Reading::impossible, 10401},
        {m, {Kind::input, 11}, {0x00, 0x02}, Reading::value, 128},
        {m, {Kind::input, 11}, {0xFF, 0x03}, Reading::value, 255},
        {m, {Kind::input, 11}, {0x00, 0x04}, Reading::impossible, 1024},
        {m, {Kind::input, 12}, {0xFF, 0x03}, Reading::value, 255},              // digital: one end
        {m, {Kind::input, 12}, {0x00, 0x00}, Reading::value, 0},                // or the other
        {m, {Kind::input, 16}, {0x00, 0x02}, Reading::impossible, 512},
        {m, {Kind::errors, 0}, {0x10, 0x01}, Reading::value, 0x110},
        {a, {Kind::position, 0}, {150}, Reading::value, 6020},                  // 1505 us: the middle of its step
        // the controller's pulses are 500-2500 us: 50 to 250, and nothing else
        {a, {Kind::position, 0}, {50}, Reading::value, 2020},
        {a, {Kind::position, 0}, {250}, Reading::value, 10020},
        {a, {Kind::position, 0}, {251}, Reading::impossible, 10060},
        {a, {Kind::position, 0}, {255}, Reading::impossible, 10220},
        {a, {Kind::position, 0}, {49}, Reading::impossible, 1980},
        {a, {Kind::position, 0}, {40}, Reading::impossible, 1620},
        {a, {Kind::position, 0}, {0}, Reading::no_pulse, 0},
        {a, {Kind::input, 7}, {200}, Reading::value, 200},
    };
    for (const Case& c : cases) {
        // Only a pointer is passed, with no length, so each row must hold every byte its
        // question's answer has.
        const ServoReading r = c.d.decode(c.q, c.answer.data());
        EXPECT_EQ(r.kind, c.kind) << c.d.name << " " << int(c.answer[0]);
        // With no pulse there is no position to compare, so the 0 in those rows is not checked.
        if (r.kind != Reading::no_pulse) {
            EXPECT_EQ(r.value, c.value) << c.d.name << " " << int(c.answer[0]);
        }
    }
}

TEST(ServoProtocol, EveryKindIsNamedForTheCommandLine) {
    for (ServoProtocol p : kAllServoProtocols) {
        ServoProtocol found{};
        // A failed lookup has to stop here, since the zero-initialised result could equal the
        // protocol sought by chance.
        ASSERT_TRUE(servo_protocol_named(servo_dialect(p).name, found));
        EXPECT_EQ(found, p);
    }
    ServoProtocol found{};
    EXPECT_FALSE(servo_protocol_named("serial", found));
    EXPECT_EQ(line_time_us(96, 9600), 100'000);  // ten bits a byte
}

TEST(ServoProtocol, AxisValuesAndPulsesMapBothWays) {
    const AxisMap plain{0, 1000, 2000};
    const AxisMap turned{0, 2100, 900};  // an axis mounted the other way round
    struct Case {
        const AxisMap& axis;
        int value, pulse_qus;
    };
    // Results round to the nearest quarter: 128 on the plain axis is 4000 + 128 * 4000 / 255 =
    // 6007.8, giving 6008. The turned axis has a negative span: 8400 - 128 * 4800 / 255 = 5990.6,
    // giving 5991.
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
    // A pulse of 0 reads as an ordinary end value here, so a servo without a pulse must be told
    // apart by its reading's kind beforehand.
    EXPECT_EQ(value_for(plain, 0), 0);
    EXPECT_EQ(value_for(plain, 10000), 255);
    EXPECT_EQ(value_for(turned, 10000), 0);
    // the ASCII protocol's 10 us steps land within one unit (1000 us over 255 is ~3.9 us a unit)
    EXPECT_EQ(value_for(plain, 150 * 40), 128);
}

}  // namespace
}  // namespace armpanel
