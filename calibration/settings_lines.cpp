/*
 * Sets a pair of values in a settings text, or appends a line that carries them. The public
 * functions format their values and pass down a test that says at which word of a line the values
 * start. The last matching line is found first and only then edited, in a copy, so the caller's
 * text is never changed.
 */
#include "calibration/settings_lines.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/line_file.h"

namespace armpanel {
namespace {

// Two decimals at most, trailing zeros dropped: 12.50 becomes 12.5 and 90.00 becomes 90. The point
// stops the stripping, so 100 keeps its zeros. Tiny values are set to 0 first, which avoids "-0".
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Words [first, first + size) of the last line that `wants` (giving `first`) replaced one by one
// by `words`, the spacing between them kept; else `whole_line` added at the end.
std::string set_words(std::string_view text, const std::function<std::optional<std::size_t>(const TextLine&)>& wants,
                      const std::vector<std::string>& words, const std::string& whole_line) {
    std::vector<std::string_view> owned;
    for (const TextLine& line : text_lines(text)) {
        const std::optional<std::size_t> first = wants(line);
        // A matching line with too few words left for the values is passed over, so an unfinished
        // line stays and cannot hide an earlier complete one.
        if (!first || *first + words.size() > line.words.size()) continue;
        owned.assign(line.words.begin() + static_cast<std::ptrdiff_t>(*first),
                     line.words.begin() + static_cast<std::ptrdiff_t>(*first + words.size()));
    }
    if (owned.empty()) {
        std::string s(text);
        if (!s.empty() && s.back() != '\n') s += '\n';
        return s + whole_line + "\n";
    }
    std::string s(text);
    // Working from the last word back keeps the offsets, measured in the unchanged text, valid for
    // the words still to be replaced, even when lengths differ.
    for (std::size_t i = owned.size(); i-- > 0;)
        s.replace(static_cast<std::size_t>(owned[i].data() - text.data()), owned[i].size(), words[i]);
    return s;
}

// The words after `prefix` on the last line that starts with it, or a line of both added.
std::string set_after(std::string_view text, const std::vector<std::string>& prefix,
                      const std::vector<std::string>& values) {
    std::string line;
    for (const std::string& w : prefix) line += w + " ";
    return set_words(
        text,
        [&](const TextLine& l) -> std::optional<std::size_t> {
            if (l.words.size() < prefix.size()) return std::nullopt;
            for (std::size_t i = 0; i < prefix.size(); ++i)
                if (l.words[i] != prefix[i]) return std::nullopt;
            return prefix.size();
        },
        values, line + values[0] + " " + values[1]);
}

}  // namespace

std::string with_servo_pulse(std::string_view text, int axis, int low_us, int high_us) {
    const std::string a = std::to_string(axis);
    const std::vector<std::string> values = {std::to_string(low_us), std::to_string(high_us)};
    return set_words(
        text,
        [&](const TextLine& l) -> std::optional<std::size_t> {
            // The axis is compared as text, so "03" does not match 3.
            if (l.words.size() < 2 || l.words[0] != "axis" || l.words[1] != a) return std::nullopt;
            for (std::size_t i = 2; i < l.words.size(); ++i)
                if (l.words[i] == "pulse") return i + 1;
            return std::nullopt;
        },
        values, "axis " + a + " pulse " + values[0] + " " + values[1]);
}

std::string with_joint_row(std::string_view text, Joint joint, const JointRow& row) {
    return set_after(text, {joint_name(joint)}, {number(row.at_0), number(row.at_255)});
}

std::string with_joint_limit(std::string_view text, Joint joint, const JointLimit& limit) {
    return set_after(text, {"limit", joint_name(joint)}, {number(limit.low), number(limit.high)});
}

}  // namespace armpanel
