/*
 * Finds the rate a controller listens at by asking its version at one rate after another until a
 * line of text comes back.
 */
#include "backends/servocard/version_probe.h"

#include <algorithm>
#include <cstdint>

#include "backends/servocard/servo_map.h"

namespace armpanel {
namespace {

constexpr std::size_t kVersionAnswerMost = 40;

}  // namespace

bool is_text_line(const std::uint8_t* bytes, std::size_t n) {
    if (n == 0 || (bytes[n - 1] != '\r' && bytes[n - 1] != '\n')) return false;
    return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return (b >= 0x20 && b < 0x7F) || b == '\r' || b == '\n'; });
}

int rate_answering_version(SerialLink& link, const ServoDialect& dialect, std::span<const int> bauds) {
    if (dialect.version_question.empty()) return 0;
    const std::vector<std::uint8_t> q(dialect.version_question.begin(), dialect.version_question.end());
    for (int baud : bauds) {
        link.set_baud(baud);
        // Bytes that came in at the previous rate must not count as this one's answer.
        link.discard_input();
        std::uint8_t answer[kVersionAnswerMost];
        // Time for the question and a full answer, plus slack: 4 and 40 bytes at 9600 baud take
        // 45.8 ms, cut to 45.
        const int wait_ms = static_cast<int>(line_time_us(q.size() + kVersionAnswerMost, baud) / 1000) + kAnswerSlackMs;
        if (!link.send(q.data(), q.size())) continue;
        const long got = link.receive(answer, sizeof answer, static_cast<unsigned>(wait_ms));
        if (got > 0 && is_text_line(answer, static_cast<std::size_t>(got))) return baud;
    }
    return 0;
}

}  // namespace armpanel
