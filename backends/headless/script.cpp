/*
 * Turns script text into the list of steps the headless host plays. Each line's first word picks
 * an entry of kScriptCommands, whose parser checks the other words and adds steps through a
 * ScriptLine; one line may add several. A parser answers with an empty string or an error text,
 * and parse_script() stops at the first error and drops all the steps. The same table supplies the
 * usage texts, so what a command accepts and what it says it accepts are kept side by side.
 */
#include "backends/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include "backends/servocard/servo_map.h"
#include "platform/line_file.h"
#include "platform/pc_keys.h"

namespace armpanel {
namespace {

struct PadControl {
    const char* name;
    bool button;
    int number;   // PadButton or PadAxis
    double low;   // least value a line may give
};

// Controls of one range stand next to each other because pad_ranges() joins only neighbours; one
// moved out of its group would make the range appear twice in the usage text.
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

// Names must match exactly, case included; null means there is no such control.
const PadControl* pad_control(std::string_view name) {
    for (const PadControl& c : kPadControls)
        if (name == c.name) return &c;
    return nullptr;
}

// Folds only the letters A to Z, so the result does not depend on the locale, and other bytes must
// be equal.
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

// ascii and scan are written even when the character has no key, so callers must look at the
// result before using them.
bool char_key(char c, int& ascii, int& scan) {
    const KeyCode k = printable_stroke(c);
    ascii = k.ascii;
    scan = k.scan;
    return k.ascii != kNoKey.ascii;
}

// The whole word has to be a number within lo..hi, both ends allowed. "12x" fails because parsing
// stops before the end, and "+5" fails because from_chars takes no plus sign. A number too large
// for long long comes back as an error code, not as a wrapped value.
std::optional<long long> integer(std::string_view w, long long lo, long long hi) {
    long long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// from_chars also reads "inf" and "nan". A NaN would slip through both range comparisons, since
// each is false for it, hence the isfinite test.
std::optional<double> number(std::string_view w, double lo, double hi) {
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc{} || end != w.data() + w.size() || !std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Rounds to the nearest microsecond instead of cutting off, as a decimal fraction may come out
// just below the whole number: 0.25 gives 250,000.
std::optional<std::int64_t> seconds_us(std::string_view w) {
    auto s = number(w, 0, kScriptMaxSeconds);
    if (!s) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(*s * 1e6));
}

// Gives the button as a bit, so that the host can combine several held at once. Without a name it
// is the left one; more than one name is refused.
std::optional<unsigned> button(const std::vector<std::string_view>& w) {
    if (w.size() == 1) return 1u;
    if (w.size() != 2) return std::nullopt;
    if (w[1] == "left") return 1u;
    if (w[1] == "right") return 2u;
    if (w[1] == "middle") return 4u;
    return std::nullopt;
}

}  // namespace

// One line being parsed: its words, and the steps it adds.
struct ScriptLine {
    const TextLine& text;
    const ScriptCommand& command;
    std::vector<ScriptStep>& out;

    const std::vector<std::string_view>& w() const { return text.words; }
    std::string usage() const { return script_usage(command); }
    // The reference points into the vector and may dangle after the next add(), so a step has to
    // be filled in before another is added. The line number is stored here for messages the host
    // prints while playing.
    ScriptStep& add(StepKind kind) {
        ScriptStep s{};
        s.kind = kind;
        s.line = text.number;
        out.push_back(s);
        return out.back();
    }
    void key(int ascii, int scan) {
        ScriptStep& s = add(StepKind::key);
        s.ascii = ascii;
        s.scan = scan;
    }
    // Both numbers are checked before the step is added, so a false leaves the list as it was.
    bool move(std::string_view xs, std::string_view ys) {
        auto x = integer(xs, -32768, 32767), y = integer(ys, -32768, 32767);
        if (!x || !y) return false;
        ScriptStep& s = add(StepKind::move);
        s.x = static_cast<int>(*x);
        s.y = static_cast<int>(*y);
        return true;
    }
    void buttons(unsigned press, unsigned release, std::int64_t us) {
        ScriptStep& s = add(StepKind::buttons);
        s.press = press;
        s.release = release;
        s.us = us;
    }
};

namespace {

// Each command's parser: "" when the line is good, else what is wrong with it.
std::string parse_key(ScriptLine& l) {
    // Each name becomes a step of its own, and the host waits for one key to be read before it
    // pushes the next. Steps added before an unknown name are not taken back here; parse_script()
    // clears them.
    if (l.w().size() < 2) return "key needs at least one key name";
    for (std::size_t i = 1; i < l.w().size(); ++i) {
        int ascii, scan;
        if (!script_key(l.w()[i], ascii, scan)) return "unknown key '" + std::string(l.w()[i]) + "'";
        l.key(ascii, scan);
    }
    return "";
}

std::string parse_type(ScriptLine& l) {
    // Taken from the line itself and not from its words, so that the spacing inside the text is
    // not lost.
    const std::string_view rest = l.text.after_word(0);  // one separator after the word
    if (rest.empty()) return "type needs a text";
    for (char c : rest) {
        int ascii, scan;
        if (!char_key(c, ascii, scan)) return "type cannot type this character";
        l.key(ascii, scan);
    }
    return "";
}

std::string parse_move(ScriptLine& l) {
    if (l.w().size() != 3 || !l.move(l.w()[1], l.w()[2])) return l.usage();
    return "";
}

std::string parse_button(ScriptLine& l) {
    auto b = button(l.w());
    if (!b) return l.usage();
    // Serves press and release alike: the first word decides which mask gets the bit, and the
    // other stays 0.
    const bool press = l.w()[0] == "press";
    l.buttons(press ? *b : 0, press ? 0 : *b, kButtonSettleUs);
    return "";
}

std::string parse_click(ScriptLine& l) {
    if (l.w().size() != 3 || !l.move(l.w()[1], l.w()[2])) return l.usage();
    // Two separate steps, so the host lets the button-down settle, and be read if the program
    // reads the mouse, before it comes up again.
    l.buttons(1, 0, kButtonSettleUs);
    l.buttons(0, 1, kButtonSettleUs);
    return "";
}

std::string parse_hold(ScriptLine& l) {
    std::optional<std::int64_t> us;
    // The time is checked before l.move(), which adds its step as soon as its two numbers are
    // good.
    if (l.w().size() != 4 || !(us = seconds_us(l.w()[3])) || !l.move(l.w()[1], l.w()[2])) return l.usage();
    // A hold shorter than the settle time is lengthened to it, so "hold 10 20 0" acts as a click
    // at that place.
    l.buttons(1, 0, *us > kButtonSettleUs ? *us : kButtonSettleUs);
    l.buttons(0, 1, kButtonSettleUs);
    return "";
}

std::string parse_wait(ScriptLine& l) {
    std::optional<std::int64_t> us;
    if (l.w().size() != 2 || !(us = seconds_us(l.w()[1]))) return l.usage();
    l.add(StepKind::wait).us = *us;
    return "";
}

std::string parse_axes(ScriptLine& l) {
    // The command word plus exactly one value for each axis; with six axes that is seven words.
    if (l.w().size() != 1 + kAxes) return l.usage();
    // Collected first and copied in at the end, so a bad last value does not leave a step with
    // half its axes set.
    std::uint8_t axes[kAxes];
    for (std::size_t i = 0; i < kAxes; ++i) {
        auto v = integer(l.w()[1 + i], kAxisMin, kAxisMax);
        if (!v) return l.usage();
        axes[i] = static_cast<std::uint8_t>(*v);
    }
    ScriptStep& s = l.add(l.w()[0] == "sim" ? StepKind::simulator : StepKind::arm);
    std::copy(axes, axes + kAxes, s.axes);
    return "";
}

std::string parse_speed(ScriptLine& l) {
    if (l.w().size() != 2) return l.usage();
    if (l.w()[1] == "instant") {
        l.add(StepKind::speed).instant = true;
        return "";
    }
    // 0 is accepted as a speed; "instant" is a flag of its own and not a very large number.
    auto v = number(l.w()[1], 0, 1e9);
    if (!v) return l.usage();
    l.add(StepKind::speed).speed = *v;
    return "";
}

std::string parse_picture(ScriptLine& l) {
    const auto& w = l.w();
    // The length test comes first because the substr() start would wrap round for a word under
    // four characters. It also refuses a bare ".png", while "a.PNG" passes.
    if (w.size() != 2 || w[1].size() <= 4 || !same_ignoring_case(w[1].substr(w[1].size() - 4), ".png"))
        return l.usage();
    l.add(w[0] == "shot" ? StepKind::shot : StepKind::armshot).file = std::string(w[1]);
    return "";
}

std::string parse_fault(ScriptLine& l) {
    const auto& w = l.w();
    // "off" is an ordinary fault step that carries CardFault::none, so the host clears a fault by
    // the same path that sets one. The noise amount stays 0 except for "noise".
    CardFault fault = CardFault::none;
    int noise = 0;
    if (w.size() == 2 && w[1] == "frozen") {
        fault = CardFault::frozen;
    } else if (w.size() == 2 && w[1] == "off") {
        fault = CardFault::none;
    } else if (w.size() == 3 && w[1] == "noise") {
        auto n = integer(w[2], 0, kScriptMaxNoise);
        if (!n) return l.usage();
        fault = CardFault::noise;
        noise = static_cast<int>(*n);
    } else {
        return l.usage();
    }
    ScriptStep& s = l.add(StepKind::fault);
    s.fault = fault;
    s.noise = noise;
    return "";
}

std::string parse_teach(ScriptLine& l) {
    const auto& w = l.w();
    if (w.size() == 2 && w[1] == "centre") {
        // A slider of -1 is the mark for Centre, which the host tells by the negative value. The
        // range below starts at 0, so a script cannot write it as a number.
        l.add(StepKind::teach).slider = -1;
        return "";
    }
    std::optional<long long> slider, value;
    if (w.size() != 3 || !(slider = integer(w[1], 0, kTeachChannels - 1)) || !(value = integer(w[2], 0, kAxisMax)))
        return l.usage();
    ScriptStep& s = l.add(StepKind::teach);
    s.slider = static_cast<int>(*slider);
    s.value = static_cast<int>(*value);
    return "";
}

std::string parse_pad(ScriptLine& l) {
    const auto& w = l.w();
    std::optional<double> value;
    std::optional<std::int64_t> us;
    const PadControl* control = w.size() == 4 ? pad_control(w[1]) : nullptr;
    // The control is looked up first because the value's lower limit comes from it: -0.5 is good
    // for leftx but refused for lefttrigger. A button takes just 0 or 1.
    if (!control || !(value = number(w[2], control->low, 1.0)) || !(us = seconds_us(w[3])) ||
        (control->button && *value != 0 && *value != 1))
        return l.usage();
    ScriptStep& s = l.add(StepKind::pad);
    s.pad_button = control->button;
    s.pad_control = control->number;
    // Scales to the raw range of a gamepad axis, so -1 becomes -kPadAxisMax. A button's 1 becomes
    // kPadAxisMax too, which the host reads simply as not zero.
    s.pad_raw = static_cast<int>(std::lround(*value * kPadAxisMax));
    s.us = *us;
    return "";
}

std::string parse_tip(ScriptLine& l) {
    const auto& w = l.w();
    // Cannot wrap below zero, since a parser is called only for a line that has its command word.
    const std::size_t n = w.size() - 1;
    if (n != 3 && n != 4) return l.usage();
    std::optional<double> v[3];
    for (std::size_t i = 0; i < 3; ++i)
        if (!(v[i] = number(w[i + 1], -kScriptMaxTipMm, kScriptMaxTipMm))) return l.usage();
    std::optional<double> pitch;
    if (n == 4 && !(pitch = number(w[4], -kScriptMaxPitchDeg, kScriptMaxPitchDeg))) return l.usage();
    ScriptStep& s = l.add(StepKind::tip);
    s.tip = {*v[0], *v[1], *v[2]};
    // Left empty when the line gives no pitch, which is not the same as 0: the host holds a given
    // pitch and leaves a missing one free.
    s.pitch = pitch;
    return "";
}

std::string parse_mount(ScriptLine& l) {
    const auto& w = l.w();
    std::optional<long long> axis;
    // bow starts at 0 so that the four-word form can be stored the same way as the five-word one.
    std::optional<double> offset, scale, bow = 0.0;
    // A scale of 0 is refused because the servo would then no longer follow the shaft at all. By
    // the formula in the help text, a shaft at 138 with scale -1, offset 5 and no bow stands at
    // 128 - 10 + 5 = 123.
    if ((w.size() != 4 && w.size() != 5) || !(axis = integer(w[1], 0, kAxes - 1)) ||
        !(offset = number(w[2], -kMountMaxOffset, kMountMaxOffset)) ||
        !(scale = number(w[3], -kMountMaxScale, kMountMaxScale)) || *scale == 0 ||
        (w.size() == 5 && !(bow = number(w[4], -kAxisMax, kAxisMax))))
        return l.usage();
    ScriptStep& s = l.add(StepKind::mount);
    s.mount_axis = static_cast<int>(*axis);
    s.mount = {*offset, *scale, *bow};
    return "";
}

std::string parse_calibrate(ScriptLine& l) {
    const auto& w = l.w();
    struct Word {
        const char* name;
        CalibrateAction action;
        double lo, hi;  // its number's range; lo > hi: it takes none
    };
    // The ranges marked 1, 0 are deliberately empty, to say that no number follows. A mark is
    // among them because it takes a word, looked up in kMarks.
    static constexpr Word kWords[] = {
        {"joint", CalibrateAction::joint, 0, kAxes - 1},
        {"pulse", CalibrateAction::pulse, kPulseMinUs, kPulseMaxUs},
        {"nudge", CalibrateAction::nudge, -kPulseMaxUs, kPulseMaxUs},
        {"mark", CalibrateAction::mark, 1, 0},
        {"angle", CalibrateAction::angle, -kCalibrationSecondMaxDeg, kCalibrationSecondMaxDeg},
        {"turnangle", CalibrateAction::turn_angle, -kCalibrationSecondMaxDeg, kCalibrationSecondMaxDeg},
        {"accept", CalibrateAction::accept, 1, 0},
        {"verify", CalibrateAction::verify, 1, 0},
        {"verifyall", CalibrateAction::verify_all, 1, 0},
        {"save", CalibrateAction::save, 1, 0},
        {"leave", CalibrateAction::leave, 1, 0},
    };
    struct MarkWord {
        std::string_view name;
        CalibrationMark mark;
    };
    // the joints' words, and the wrist's and the gripper's for the same marks
    static constexpr MarkWord kMarks[] = {
        {"straight", CalibrationMark::straight}, {"second", CalibrationMark::second},   {"end1", CalibrationMark::end_a},
        {"end2", CalibrationMark::end_b},         {"turn", CalibrationMark::turn},       {"turn1", CalibrationMark::turn_end_a},
        {"turn2", CalibrationMark::turn_end_b},   {"bend", CalibrationMark::second},     {"bend1", CalibrationMark::end_a},
        {"bend2", CalibrationMark::end_b},        {"closed", CalibrationMark::straight}, {"open", CalibrationMark::second},
    };
    if (w.size() < 2) return l.usage();
    for (const Word& word : kWords) {
        if (w[1] != word.name) continue;
        // Built apart from the list, so each refusal below can return without leaving a
        // half-filled step behind.
        ScriptStep step{};
        step.calibrate = word.action;
        if (word.action == CalibrateAction::mark) {
            if (w.size() != 3) return l.usage();
            const auto* m = std::find_if(std::begin(kMarks), std::end(kMarks), [&](const MarkWord& k) { return k.name == w[2]; });
            if (m == std::end(kMarks)) return l.usage();
            step.mark = m->mark;
        } else if (word.lo <= word.hi) {
            // a pulse or a nudge may name the wrist's servo B's as well
            const bool pair = word.action == CalibrateAction::pulse || word.action == CalibrateAction::nudge;
            std::optional<double> v;
            // A fourth word is allowed only for pulse and nudge: "pulse 1500 1500" wants four
            // words, while "joint 3 4" is still held to three and refused.
            if (w.size() != (pair && w.size() == 4 ? 4u : 3u) || !(v = number(w[2], word.lo, word.hi))) return l.usage();
            // The axis travels in a double like the other amounts, and the host casts it to int;
            // without this test 2.5 would quietly pick joint 2.
            if (word.action == CalibrateAction::joint && *v != std::floor(*v)) return l.usage();
            step.amount = *v;
            if (w.size() == 4 && !(step.amount_b = number(w[3], word.lo, word.hi))) return l.usage();
        } else if (w.size() != 2) {
            return l.usage();
        }
        // add() supplies the kind and the line number, which the local step lacks, so the fields
        // are copied over one by one. A field added for calibrate has to be copied here as well.
        ScriptStep& s = l.add(StepKind::calibrate);
        s.calibrate = step.calibrate;
        s.amount = step.amount;
        s.amount_b = step.amount_b;
        s.mark = step.mark;
        return "";
    }
    return l.usage();
}

std::string range(int lo, int hi) { return std::to_string(lo) + ".." + std::to_string(hi); }
std::string axis_range() { return range(kAxisMin, kAxisMax); }

// The pad's controls, those of one range together: "leftx lefty ... -1..1, ... 0|1".
std::string pad_ranges() {
    std::string out, group;
    // Also serves as the key for grouping: two neighbours belong together when this text is the
    // same for both.
    auto group_range = [](const PadControl& c) { return c.button ? std::string("0|1") : range(static_cast<int>(c.low), 1); };
    for (std::size_t i = 0; i < std::size(kPadControls); ++i) {
        const PadControl& c = kPadControls[i];
        group += std::string(group.empty() ? "" : " ") + c.name;
        // Tested before the next entry is looked at, which for the last control would lie past the
        // end of the table.
        const bool last = i + 1 == std::size(kPadControls);
        if (last || group_range(kPadControls[i + 1]) != group_range(c)) {
            out += (out.empty() ? "" : ", ") + group + " " + group_range(c);
            group.clear();
        }
    }
    return out;
}

// The table is searched from the top and the first equal name wins. Some parsers serve two
// commands and tell them apart by the first word, so renaming press, sim or shot here means
// changing the comparison in its parser too.
constexpr ScriptCommand kScriptCommands[] = {
    {"key", "NAME...", nullptr, "presses and releases each key: a printable character or a named key", parse_key},
    {"type", "TEXT", nullptr, "types the rest of the line, a key a character", parse_type},
    {"move", "X Y", nullptr, "moves the mouse", parse_move},
    {"press", "[left|right|middle]", nullptr, "presses a mouse button (left unless one is named)", parse_button},
    {"release", "[left|right|middle]", nullptr, "releases it", parse_button},
    {"click", "X Y", nullptr, "moves the mouse there and clicks the left button", parse_click},
    {"hold", "X Y SECONDS", nullptr, "moves there and holds the left button down for SECONDS", parse_hold},
    {"wait", "SECONDS", nullptr, "lets the virtual clock run", parse_wait},
    {"sim", "A0 A1 A2 A3 A4 A5", axis_range, "sets the simulator's six channels", parse_axes},
    {"arm", "A0 A1 A2 A3 A4 A5", axis_range, "puts the simulated arm there at once", parse_axes},
    {"speed", "UNITS|instant", nullptr, "how fast the simulated arm moves, in axis units a second", parse_speed},
    {"fault", "frozen|noise N|off", nullptr, "the card's feedback stops, jitters by up to N units, or is sound again",
     parse_fault},
    {"mount", "AXIS OFFSET SCALE [BOW]", [] { return range(0, kAxes - 1) + ", axis units, not 0"; },
     "the simulated arm's servo of that axis truly stands at 128 + SCALE * (p - 128) + OFFSET for a shaft at p "
     "(a negative SCALE: mounted the other way round), and BOW * (1 - ((p - 128) / 128)^2) further for a servo "
     "that does not turn evenly (BOW units at the middle, none at the ends); its feedback reads there",
     parse_mount},
    {"shot", "FILE.png", nullptr, "the panel's picture", parse_picture},
    {"teach", "SLIDER VALUE|centre", [] { return range(0, kTeachChannels - 1) + ", " + axis_range(); }, "sets a teaching-device slider as a drag would, or presses Centre",
     parse_teach},
    {"pad", "NAME VALUE SECONDS", pad_ranges,
     "holds a gamepad stick, trigger or button at VALUE for SECONDS, then lets it go", parse_pad},
    {"armshot", "FILE.png", nullptr, "the arm window's picture at its first size and view", parse_picture},
    {"tip", "X Y Z [PITCH]", [] { return "mm, degrees " + range(-kScriptMaxPitchDeg, kScriptMaxPitchDeg); },
     "sets the teaching device to the joints for that gripper tip point and pitch (left out, the one it has, "
     "let go where it cannot be kept), as a drag of the tip would",
     parse_tip},
    {"calibrate",
     "joint AXIS|pulse US [US]|nudge US [US]|mark straight|second|end1|end2|turn|turn1|turn2|bend|bend1|bend2|closed|open"
     "|angle DEG|turnangle DEG|accept|verify|verifyall|save|leave",
     [] { return "axes " + range(0, kAxes - 1) + ", us " + range(kPulseMinUs, kPulseMaxUs); },
     "the arm window's calibration mode: takes up a joint, the wrist (3 or 4) or the gripper (5), its servos slowly "
     "to the middle of their travel; moves its servo slowly to a pulse (the wrist's two: A's, then B's; the line "
     "waits until they are there) or by a nudge; marks the pulses it has (a joint: straight, the second angle, an "
     "end; the wrist also the known turn and the turn's ends, bend for second and bend1, bend2 for the ends; the "
     "gripper closed and open); sets the second angle (the wrist's known bend, the gripper's known opening in mm) "
     "or the wrist's known turn; accepts the marks; plays the accepted part's test move, or every accepted part's "
     "one after another (the line waits until they end); saves servo.txt and arm.txt together; or leaves without writing",
     parse_calibrate},
};

// Parses one line holding a word; returns an error text or "".
std::string parse_line(const TextLine& line, std::vector<ScriptStep>& out) {
    // Relies on the line having at least one word. Command names are matched with their case,
    // unlike named keys.
    for (const ScriptCommand& command : kScriptCommands) {
        if (line.words[0] != command.name) continue;
        // Holds references to the line, the command and the list, so it must not outlive this
        // call.
        ScriptLine l{line, command, out};
        return command.parse(l);
    }
    return "unknown command '" + std::string(line.words[0]) + "'";
}

}  // namespace

// A single character stands for itself with its case kept, and is never looked up among the named
// keys; longer names ignore case. The test runs on an unsigned char, so bytes from 127 up are
// refused whether or not plain char is signed.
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

// The view stays good for the whole run, as the table has static storage.
std::span<const ScriptCommand> script_commands() { return kScriptCommands; }

// Gives for example "usage: move X Y"; a command with ranges gets them added in brackets, worked
// out at each call from the same limits the parsers use.
std::string script_usage(const ScriptCommand& command) {
    std::string usage = "usage: " + std::string(command.name) + " " + command.arguments;
    if (command.ranges) usage += " (" + command.ranges() + ")";
    return usage;
}

// All or nothing: on an error the result holds no steps, only the line number and the text. Later
// lines are not looked at, so one error is reported at a time, and an empty text gives a good
// result with no steps.
ScriptParse parse_script(std::string_view text) {
    ScriptParse result;
    for (const TextLine& line : text_lines(text)) {
        std::string error = parse_line(line, result.steps);
        if (!error.empty()) {
            result.steps.clear();
            result.error_line = line.number;
            result.error = error;
            return result;
        }
    }
    return result;
}

}  // namespace armpanel
