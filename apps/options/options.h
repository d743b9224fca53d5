// armpanel's command line: which card drives the arm, and the help text.
#pragma once
#include <string>

namespace armpanel {

enum class CardKind {
    simulated,  // --card sim (the default)
    memory,     // --card mem: the interface card's memory window through /dev/mem
    maestro,    // --card maestro:PORT: a servo controller speaking the compact binary protocol
    ssc32,      // --card ssc32:PORT: a servo controller speaking the ASCII protocol
};

struct Options {
    CardKind card = CardKind::simulated;
    std::string port;  // the serial device of a servo controller
    bool help = false;
};

struct OptionsParse {
    Options options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

// Reads argv[1..argc-1]; on a fault, error says what was wrong (without the program's name).
OptionsParse parse_options(int argc, const char* const* argv);

// What --help prints.
std::string usage_text();

}  // namespace armpanel
