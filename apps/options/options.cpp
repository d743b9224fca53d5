/*
 * Turns the command line into an Options value and, as a separate later step, moves the process
 * into the working folder. parse_options walks the words once, hands the values of --card and
 * --mount to parsers of their own, and stops at the first word it cannot take, returning a message
 * along with the options read so far. Controller names in the help and the messages come from the
 * servo protocol table. enter_folder expands a leading tilde, makes the folder and changes to it,
 * so relative paths opened before that call resolve against the old folder.
 */
#include "apps/options/options.h"

#include "apps/options/start_file.h"
#include "backends/servocard/port_discovery.h"
#include "backends/simcard/simulated_card.h"

#include <pwd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace armpanel {

// The last protocol is joined with " or ", the ones before it with commas, so a protocol added to
// the table appears here without a change to the text.
std::string card_choices() {
    std::string s = "sim, mem";
    for (int i = 0; i < kServoProtocols; ++i)
        s += std::string(i + 1 == kServoProtocols ? " or " : ", ") + std::string(servo_dialect(kAllServoProtocols[i]).name) +
             "[:PORT]";
    return s;
}

namespace {

constexpr std::size_t kPasswdBufferBytes = 16 * 1024;  // room for one user's entry

std::string card_usage() { return "--card needs " + card_choices(); }

// Reads the value of --card into options; false when it names no card.
bool parse_card(std::string_view value, Options& options) {
    if (value == "sim") {
        options.card = CardKind::simulated;
        return true;
    }
    if (value == "mem") {
        options.card = CardKind::memory;
        return true;
    }
    // PROTOCOL alone, or PROTOCOL:auto: the port is looked for
    const std::size_t colon = value.find(':');
    // This refuses two cases at once. With "maestro:" the colon is the last character, so an empty
    // port is an error. With an empty value find gives npos, and npos + 1 wraps to 0, which equals
    // the size.
    if (colon + 1 == value.size()) return false;
    if (!servo_protocol_named(value.substr(0, colon), options.servo_protocol)) return false;
    options.card = CardKind::servo;
    // Only the first colon separates, so a port name may hold colons itself. Both a missing port
    // and kAutoPort end as an empty string, the one sign for "look for it" that the rest of the
    // program tests.
    options.port = colon == std::string_view::npos ? "" : std::string(value.substr(colon + 1));
    if (options.port == kAutoPort) options.port.clear();
    return true;
}

// The ranges are printed from the same constants parse_mount checks against, so the message cannot
// drift from the check.
std::string mount_usage() {
    char ranges[200];
    std::snprintf(ranges, sizeof ranges,
                  "--mount needs AXIS:OFFSET:SCALE[:BOW] (axis 0-%d, offset and bow %g..%g axis units, scale %g..%g, not 0)",
                  kAxes - 1, -kMountMaxOffset, kMountMaxOffset, -kMountMaxScale, kMountMaxScale);
    return ranges;
}

// A number in lo..hi, the whole word.
std::optional<double> number_in(std::string_view word, double lo, double hi) {
    // strtod needs a terminated string, which a view into the middle of an argument is not, hence
    // the copy.
    const std::string text(word);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as "10x". isfinite is needed besides the range,
    // since a NaN compares false with both bounds and would pass them.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return v;
}

// Reads the value of --mount; false when it is not AXIS:OFFSET:SCALE[:BOW] in their ranges.
bool parse_mount(std::string_view value, ArmMount& mount) {
    std::vector<std::string_view> parts;
    // Splits at every colon and keeps empty pieces: "2:10:-1" gives "2", "10" and "-1", while
    // "2::1" still gives three, the empty one being refused later by number_in.
    for (std::size_t from = 0;;) {
        const std::size_t colon = value.find(':', from);
        parts.push_back(value.substr(from, colon == std::string_view::npos ? colon : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    if (parts.size() != 3 && parts.size() != 4) return false;
    int axis = 0;
    if (!whole_number(parts[0], 0, kAxes - 1, axis)) return false;
    const auto offset = number_in(parts[1], -kMountMaxOffset, kMountMaxOffset);
    const auto scale = number_in(parts[2], -kMountMaxScale, kMountMaxScale);
    // A missing BOW counts as 0, whereas one that is present but unreadable leaves bow empty and
    // fails the test below.
    const auto bow = parts.size() == 4 ? number_in(parts[3], -kMountMaxOffset, kMountMaxOffset) : std::optional<double>(0);
    if (!offset || !scale || *scale == 0 || !bow) return false;
    // Written only once every part has passed, so a refused value leaves the caller's mount
    // untouched.
    mount = {axis, *offset, *scale, *bow};
    return true;
}

// A leading "~" or "~/" is the home folder, "~user" that user's, as a shell has it.
bool expand_home(std::string& path, std::string& error) {
    if (path.empty() || path[0] != '~') return true;
    const std::size_t slash = path.find('/');
    // For "~ann/work" the slash is at 4, so the user is the 3 characters from 1, "ann", and the
    // rest is "/work", slash included. "~" and "~/work" give an empty user, which means HOME.
    const std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash);
    std::string home;
    if (user.empty()) {
        const char* env = std::getenv("HOME");
        if (!env || !*env) {
            error = "HOME is not set";
            return false;
        }
        home = env;
    } else {
        passwd entry{}, *found = nullptr;
        std::vector<char> buffer(kPasswdBufferBytes);
        // getpwnam_r returns 0 for an unknown user too and only leaves found null, so both are
        // tested. The entry's strings lie in buffer, which is why the folder is copied into home
        // before the buffer goes.
        if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
            !found->pw_dir || !*found->pw_dir) {
            error = "no user named " + user;
            return false;
        }
        home = found->pw_dir;
    }
    path = home + rest;
    return true;
}

// The first part of `path` that is a link to nothing, or "".
std::string dangling_link_in(const std::string& path) {
    // Grows the path piece by piece from the front, so the link reported is the earliest broken
    // one, not the whole path.
    std::filesystem::path part;
    for (const auto& piece : std::filesystem::path(path)) {
        part /= piece;
        std::error_code ec, target_ec;
        // symlink_status looks at the link itself; status, below, follows it to the target.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(part, ec))) continue;
        // dangling: its target is missing, and it can be read (a link the user may not follow,
        // such as /proc/1/root, is no dangling link: the system's reason says what it is)
        const bool missing = !std::filesystem::exists(std::filesystem::status(part, ec)) &&
                             ec == std::errc::no_such_file_or_directory;
        if (missing && !std::filesystem::read_symlink(part, target_ec).empty() && !target_ec) return part.string();
    }
    return "";
}

}  // namespace

// Faults return at once, so only the first is reported. A repeated --card or --folder replaces the
// earlier value, while a second sequence file or a second mount of the same axis is refused.
OptionsParse parse_options(int argc, const char* const* argv) {
    OptionsParse result;
    Options& o = result.options;
    bool options_end = false;  // after "--", a word is the sequence file, one named "-x" too
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (options_end) {
            if (!names_sequence_file(arg)) return {o, "'" + std::string(arg) + "' is not a sequence file (NAME.men)"};
            if (!o.start_file.empty()) return {o, "one sequence file at most, not also '" + std::string(arg) + "'"};
            o.start_file = std::string(arg);
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--folder" || arg.substr(0, 9) == "--folder=") {
            if (arg == "--folder" && i + 1 >= argc) return {o, "--folder needs a folder"};
            // The separate form takes the next word whatever it looks like, even one starting with
            // a dash; 9 is the length of "--folder=".
            o.folder = arg == "--folder" ? argv[++i] : std::string(arg.substr(9));
            if (o.folder.empty()) return {o, "--folder needs a folder"};
        } else if (arg == "--ports") {
            o.list_ports = true;
        } else if (arg == "--no-arm-view") {
            o.arm_view = false;
        } else if (arg == "--card" || arg.substr(0, 7) == "--card=") {
            std::string_view value;
            if (arg == "--card") {
                if (i + 1 >= argc) return {o, card_usage()};
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            if (!parse_card(value, o)) return {o, card_usage() + ", not '" + std::string(value) + "'"};
        } else if (arg == "--mount" || arg.substr(0, 8) == "--mount=") {
            if (arg == "--mount" && i + 1 >= argc) return {o, mount_usage()};
            const std::string_view value = arg == "--mount" ? std::string_view(argv[++i]) : arg.substr(8);
            ArmMount mount{};
            if (!parse_mount(value, mount)) return {o, mount_usage() + ", not '" + std::string(value) + "'"};
            for (const ArmMount& m : o.mounts)
                if (m.axis == mount.axis) return {o, "--mount gives axis " + std::to_string(mount.axis) + " twice"};
            o.mounts.push_back(mount);
        } else if (names_sequence_file(arg) && arg[0] != '-') {
            if (!o.start_file.empty()) return {o, "one sequence file at most, not also '" + std::string(arg) + "'"};
            o.start_file = std::string(arg);
        } else {
            return {o, "unknown option '" + std::string(arg) + "' (--help lists them)"};
        }
    }
    // Checked after the loop because --card may come after --mount on the command line.
    if (!o.mounts.empty() && o.card != CardKind::simulated) return {o, "--mount is for the simulated card (--card sim)"};
    return result;
}

std::string usage_text() {
    std::string servo_cards;
    for (ServoProtocol p : kAllServoProtocols) {
        const ServoDialect& d = servo_dialect(p);
        std::string card = "  --card " + std::string(d.name) + "[:PORT]";
        // Pads to column 24, where the descriptions start, but by at least one space, so a long
        // protocol name never runs into its description.
        card.resize(std::max<std::size_t>(card.size() + 1, 24), ' ');
        servo_cards += card + "a servo controller, " + std::string(d.description) + ", on serial\n"
                      "                        device PORT; without one (or :auto) it is looked for\n";
    }
    return "usage: armpanel [OPTION]... [FILE.men]\n"
           "A desktop controller for a six-axis robot arm, in a window.\n"
           "\n"
           "  --card sim            the simulated card (the default)\n"
           "  --card mem            the memory card: the interface card at D000:0000 through\n"
           "                        /dev/mem (needs root)\n" +
           servo_cards +
           "  --folder DIR          work in DIR (made if missing): sequence files are saved\n"
           "                        and loaded there; pictures it lacks come from the\n"
           "                        installed copy\n"
           "  --ports               list the USB serial ports, and which controller each\n"
           "                        fits\n"
           "  --version             the version\n"
           "  --no-arm-view         no arm window (it opens beside the panel and shows the\n"
           "                        arm)\n"
           "  --mount AXIS:OFFSET:SCALE[:BOW]\n"
           "                        the simulated arm's servo of AXIS mounted otherwise:\n"
           "                        where the default servo.txt and arm.txt put it at p,\n"
           "                        it stands at 128 + SCALE * (p - 128) + OFFSET (SCALE\n"
           "                        below 0: the other way round), BOW more at the middle\n"
           "                        (none at the ends: uneven), whatever the files say; an\n"
           "                        arm to calibrate (repeatable)\n"
           "  --help                this text\n"
           "  FILE.men              start in the file's folder with the file loaded (as F8,\n"
           "                        then F5 and its name, would), in place of --folder\n"
           "\n"
           "A servo controller is set up by servo.txt in the working folder, the arm view's\n"
           "joints by arm.txt there. The screens and keys: armpanel(1); the files:\n"
           "servo.txt(5), arm.txt(5).\n";
}

std::string version_text() { return "armpanel " ARMPANEL_VERSION "\n"; }

// The change of folder holds for the whole process. A failure in the last step can leave a newly
// made folder behind.
bool enter_folder(const std::string& folder, std::string& error) {
    std::string path = folder;
    if (!expand_home(path, error)) {
        error = "--folder " + folder + ": " + error;
        return false;
    }
    std::error_code ec;
    // A folder that already exists is no error here, so ec is set only when the path cannot be
    // made or is not a folder.
    std::filesystem::create_directories(path, ec);
    if (ec) {
        // Looked for only after a failure, to name the broken link in place of the system's
        // general reason.
        const std::string link = dangling_link_in(path);
        if (!link.empty()) {
            error = "--folder " + path + ": " + link + " is a dangling link (to " +
                    std::filesystem::read_symlink(link, ec).string() + ")";
            return false;
        }
    }
    // Skipped when making the folder failed, so ec still holds that first reason for the message
    // below.
    if (!ec) std::filesystem::current_path(path, ec);
    if (ec) error = "--folder " + path + ": " + ec.message();
    return !ec;
}

}  // namespace armpanel
