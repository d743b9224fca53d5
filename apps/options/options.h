// armpanel's command line: which card drives the arm, the working folder, whether the arm view
// opens, the help text.
#pragma once
#include <string>
#include <vector>

#include "backends/servocard/servo_protocol.h"

namespace armpanel {

enum class CardKind {
    simulated,  // --card sim (the default)
    memory,     // --card mem: the memory card, the interface card's memory window through /dev/mem
    servo,      // --card PROTOCOL[:PORT]: a servo controller, maestro (compact binary) or ssc32 (ASCII)
};

// --mount AXIS:OFFSET:SCALE[:BOW]: a servo of the simulated arm mounted otherwise than the
// defaults of servo.txt and arm.txt (replay's `mount`).
struct ArmMount {
    int axis;
    double offset;
    double scale;
    double bow = 0;
};

struct Options {
    CardKind card = CardKind::simulated;
    std::string port;  // the serial device of a servo controller; empty: look for it
    ServoProtocol servo_protocol = ServoProtocol::maestro;
    std::string folder;  // --folder DIR: the working folder, made if missing; empty: the current one
    bool help = false;
    bool version = false;
    bool list_ports = false;  // --ports: list the USB serial ports and end
    bool arm_view = true;  // --no-arm-view: no arm window
    std::string start_file;  // FILE.men: start in its folder with it loaded
    std::vector<ArmMount> mounts;  // the simulated arm's servos mounted otherwise (--card sim only)

    // The arm view watches the arm on every card (and teaches on the simulated one), unless turned off.
    bool opens_arm_view() const { return arm_view; }
};

struct OptionsParse {
    Options options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

// Reads argv[1..argc-1]; on a fault, error says what was wrong (without the program's name).
OptionsParse parse_options(int argc, const char* const* argv);

// What --help and --version print.
std::string usage_text();
// What --card takes: "sim, mem, maestro[:PORT] or ssc32[:PORT]", the servo controllers from their table.
std::string card_choices();
std::string version_text();

// Moves into `folder` (a leading "~/" meaning $HOME and "~user/" that user's home folder, as a
// shell has them), making it first if missing; on failure false with the reason in `error`
// (an unknown user, a dangling link on the way).
bool enter_folder(const std::string& folder, std::string& error);

// Pictures and backgrounds the working folder lacks come from the installed copy, then, for a
// program run from its build folder, from the checkout's assets/.
void use_installed_pictures(const char* argv0);

}  // namespace armpanel
