#include "backends/headless/script.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/pc_keys.h"

namespace armpanel {
namespace {

struct PadControl {
    const char* name;
    bool button;
    int number;   // PadButton or PadAxis
    double low;   // least value a line may give
};

constexpr PadControl kPadControls[] = {
    {"leftx", false, static_cast<int>(PadAxis::left_x), -1},
    {"lefty", false, static_cast<int>(PadAxis::left_y), -1},
    {"rightx", false, static_cast<int>(PadAxis::right_x), -1},
    {"righty", false, static_cast<int>(PadAxis::right_y), -1},
    {"lefttrigger", false, static_cast<int>(PadAxis::left_trigger), 0},
    {"righttrigger", false, static_cast<int>(PadAxis::right_trigger), 0},
    {"dpup", true, static_cast<int>(PadButton::pad_up), 0},
    {"dpdown", true, static_cast<int>(PadButton::pad_down), 0},
    {"start", true, static_cast<int>(PadButton::start), 0},
    {"back", true, static_cast<int>(PadButton::back), 0},
};

const PadControl* pad_control(std::string_view name) {
    for (const PadControl& c : kPadControls)
        if (name == c.name) return &c;
    return nullptr;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool char_key(char c, int& ascii, int& scan) {
    for (const PrintableKey& k : kPrintableKeys) {
        if (c == k.plain || c == k.shifted) {
            ascii = static_cast<unsigned char>(c);
            scan = k.scan;
            return true;
        }
    }
    return false;
}

std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_space(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !is_space(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::optional<long long> integer(std::string_view w, long long lo, long long hi) {
    long long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> number(std::string_view w, double lo, double hi) {
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size() || !std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<std::int64_t> seconds_us(std::string_view w) {
    auto s = number(w, 0, kScriptMaxSeconds);
    if (!s) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*s * 1e6));
}

std::optional<unsigned> button(const std::vector<std::string_view>& w) {
    if (w.size() == 1) return 1u;
    if (w.size() != 2) return std::nullopt;
    if (w[1] == "left") return 1u;
    if (w[1] == "right") return 2u;
    if (w[1] == "middle") return 4u;
    return std::nullopt;
}

// Parses one line that is neither blank nor a comment; returns an error text or "".
std::string parse_line(std::string_view text, int line, std::vector<ScriptStep>& out) {
    std::vector<std::string_view> w = words_of(text);
    std::string_view cmd = w[0];
    auto step = [&](StepKind kind) {
        ScriptStep s{};
        s.kind = kind;
        s.line = line;
        return s;
    };
    auto key = [&](int ascii, int scan) {
        ScriptStep s = step(StepKind::key);
        s.ascii = ascii;
        s.scan = scan;
        out.push_back(s);
    };
    auto move = [&](std::string_view xs, std::string_view ys) {
        auto x = integer(xs, -32768, 32767), y = integer(ys, -32768, 32767);
        if (!x || !y) return false;
        ScriptStep s = step(StepKind::move);
        s.x = static_cast<int>(*x);
        s.y = static_cast<int>(*y);
        out.push_back(s);
        return true;
    };
    auto buttons = [&](unsigned press, unsigned release, std::int64_t us) {
        ScriptStep s = step(StepKind::buttons);
        s.press = press;
        s.release = release;
        s.us = us;
        out.push_back(s);
    };

    if (cmd == "key") {
        if (w.size() < 2) return "key needs at least one key name";
        for (std::size_t i = 1; i < w.size(); ++i) {
            int ascii, scan;
            if (!script_key(w[i], ascii, scan)) return "unknown key '" + std::string(w[i]) + "'";
            key(ascii, scan);
        }
        return "";
    }
    if (cmd == "type") {
        std::size_t at = text.find("type") + 4;
        if (at >= text.size()) return "type needs a text";
        std::string_view rest = text.substr(at + 1);  // one separator after the word
        if (rest.empty()) return "type needs a text";
        for (char c : rest) {
            int ascii, scan;
            if (!char_key(c, ascii, scan)) return "type cannot type this character";
            key(ascii, scan);
        }
        return "";
    }
    if (cmd == "move") {
        if (w.size() != 3 || !move(w[1], w[2])) return "usage: move X Y";
        return "";
    }
    if (cmd == "press" || cmd == "release") {
        auto b = button(w);
        if (!b) return "usage: " + std::string(cmd) + " [left|right|middle]";
        if (cmd == "press")
            buttons(*b, 0, kButtonSettleUs);
        else
            buttons(0, *b, kButtonSettleUs);
        return "";
    }
    if (cmd == "click") {
        if (w.size() != 3 || !move(w[1], w[2])) return "usage: click X Y";
        buttons(1, 0, kButtonSettleUs);
        buttons(0, 1, kButtonSettleUs);
        return "";
    }
    if (cmd == "hold") {
        std::optional<std::int64_t> us;
        if (w.size() != 4 || !(us = seconds_us(w[3])) || !move(w[1], w[2])) return "usage: hold X Y SECONDS";
        buttons(1, 0, *us > kButtonSettleUs ? *us : kButtonSettleUs);
        buttons(0, 1, kButtonSettleUs);
        return "";
    }
    if (cmd == "wait") {
        std::optional<std::int64_t> us;
        if (w.size() != 2 || !(us = seconds_us(w[1]))) return "usage: wait SECONDS";
        ScriptStep s = step(StepKind::wait);
        s.us = *us;
        out.push_back(s);
        return "";
    }
    if (cmd == "sim" || cmd == "arm") {
        ScriptStep s = step(cmd == "sim" ? StepKind::simulator : StepKind::arm);
        if (w.size() != 1 + kScriptAxes) return "usage: " + std::string(cmd) + " A0 A1 A2 A3 A4 A5 (0..255)";
        for (std::size_t i = 0; i < kScriptAxes; ++i) {
            auto v = integer(w[1 + i], 0, 255);
            if (!v) return "usage: " + std::string(cmd) + " A0 A1 A2 A3 A4 A5 (0..255)";
            s.axes[i] = static_cast<std::uint8_t>(*v);
        }
        out.push_back(s);
        return "";
    }
    if (cmd == "speed") {
        ScriptStep s = step(StepKind::speed);
        if (w.size() != 2) return "usage: speed UNITS|instant";
        if (w[1] == "instant") {
            s.instant = true;
        } else {
            auto v = number(w[1], 0, 1e9);
            if (!v) return "usage: speed UNITS|instant";
            s.speed = *v;
        }
        out.push_back(s);
        return "";
    }
    if (cmd == "shot" || cmd == "armshot") {
        if (w.size() != 2 || w[1].size() <= 4 || !same_ignoring_case(w[1].substr(w[1].size() - 4), ".png"))
            return "usage: " + std::string(cmd) + " FILE.png";
        ScriptStep s = step(cmd == "shot" ? StepKind::shot : StepKind::armshot);
        s.file = std::string(w[1]);
        out.push_back(s);
        return "";
    }
    if (cmd == "fault") {
        ScriptStep s = step(StepKind::fault);
        const char* usage = "usage: fault frozen|noise N|off";
        if (w.size() == 2 && w[1] == "frozen") {
            s.fault = CardFault::frozen;
        } else if (w.size() == 2 && w[1] == "off") {
            s.fault = CardFault::none;
        } else if (w.size() == 3 && w[1] == "noise") {
            auto n = integer(w[2], 0, kScriptMaxNoise);
            if (!n) return usage;
            s.fault = CardFault::noise;
            s.noise = static_cast<int>(*n);
        } else {
            return usage;
        }
        out.push_back(s);
        return "";
    }
    if (cmd == "teach") {
        ScriptStep s = step(StepKind::teach);
        const char* usage = "usage: teach SLIDER VALUE (0..5, 0..255) | teach centre";
        if (w.size() == 2 && w[1] == "centre") {
            s.slider = -1;
        } else {
            std::optional<long long> slider, value;
            if (w.size() != 3 || !(slider = integer(w[1], 0, kTeachChannels - 1)) ||
                !(value = integer(w[2], 0, kTeachMax)))
                return usage;
            s.slider = static_cast<int>(*slider);
            s.value = static_cast<int>(*value);
        }
        out.push_back(s);
        return "";
    }
    if (cmd == "pad") {
        ScriptStep s = step(StepKind::pad);
        std::optional<double> value;
        std::optional<std::int64_t> us;
        const PadControl* control = w.size() == 4 ? pad_control(w[1]) : nullptr;
        if (!control || !(value = number(w[2], control->low, 1.0)) || !(us = seconds_us(w[3])) ||
            (control->button && *value != 0 && *value != 1))
            return "usage: pad leftx|lefty|rightx|righty -1..1 | lefttrigger|righttrigger 0..1 | dpup|dpdown|start|back "
                   "0|1, then SECONDS";
        s.pad_button = control->button;
        s.pad_control = control->number;
        s.pad_raw = static_cast<int>(std::lround(*value * kPadAxisMax));
        s.us = *us;
        out.push_back(s);
        return "";
    }
    if (cmd == "tip") {
        ScriptStep s = step(StepKind::tip);
        std::optional<double> v[4];
        const std::size_t n = w.size() - 1;
        for (std::size_t i = 0; i < n && i < 3; ++i) v[i] = number(w[i + 1], -kScriptMaxTipMm, kScriptMaxTipMm);
        if (n == 4) v[3] = number(w[4], -180, 180);
        if ((n != 3 && n != 4) || !v[0] || !v[1] || !v[2] || (n == 4 && !v[3]))
            return "usage: tip X Y Z [PITCH] (mm, degrees -180..180)";
        s.tip = {*v[0], *v[1], *v[2]};
        if (n == 4) s.pitch = v[3];
        out.push_back(s);
        return "";
    }
    return "unknown command '" + std::string(cmd) + "'";
}

}  // namespace

bool script_key(std::string_view name, int& ascii, int& scan) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        return c > ' ' && c < 127 && char_key(name[0], ascii, scan);
    }
    for (const NamedKey& k : kNamedKeys) {
        if (same_ignoring_case(name, k.name)) {
            ascii = k.ascii;
            scan = k.scan;
            return true;
        }
    }
    return false;
}

ScriptParse parse_script(std::string_view text) {
    ScriptParse result;
    int line = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view s = text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        std::size_t first = 0;
        while (first < s.size() && is_space(s[first])) ++first;
        s.remove_prefix(first);
        if (s.empty() || s[0] == '#') continue;
        std::string error = parse_line(s, line, result.steps);
        if (!error.empty()) {
            result.steps.clear();
            result.error_line = line;
            result.error = error;
            return result;
        }
    }
    return result;
}

}  // namespace armpanel
