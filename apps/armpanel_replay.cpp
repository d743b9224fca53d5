// armpanel-replay: the program headless, driven by a script on a virtual clock.
#include <cstdio>
#include <string>
#include <string_view>

#include "apps/options/options.h"
#include "apps/program_sequence/program_sequence.h"
#include "apps/replay/replay_command_line.h"
#include "backends/headless/script.h"
#include "core/core.h"
#include "platform/kept_copies.h"
#include "platform/program_end.h"
#include "text/wrapped_lines.h"

namespace {

constexpr std::size_t kColumns = 80;  // the terminal --help is written for

// What --help prints: the command line, then the script's commands as the parser has them.
std::string help_text() {
    std::string s =
        "usage: armpanel-replay [--card-log FILE] SCRIPT\n"
        "Runs armpanel without a window, on the simulated card and a virtual clock, in\n"
        "the current folder, driven by SCRIPT: one command a line, # starts a comment.\n"
        "\n"
        "  --card-log FILE   write every card access to FILE as MS OP SEG:OFF VALUE\n"
        "  --help            this text\n"
        "  --version         the version\n"
        "\nScript commands:\n";
    // A command without arguments gets no space after its name. The name starts at column 2 and
    // wraps to column 6, where its description also starts, so the names stand out at the left.
    for (const armpanel::ScriptCommand& c : armpanel::script_commands())
        s += armpanel::indented_text(std::string(c.name) + (*c.arguments ? " " : "") + c.arguments, kColumns, "  ",
                                     "      ") +
             armpanel::indented_text(c.does, kColumns, "      ", "      ");
    s += "\nSee armpanel-replay(1).\n";
    return s;
}

}  // namespace

// Help and version are answered only when they are the sole argument, before any handler is set
// up. Every other command line, an empty one too, goes to replay_main, whose result is the exit
// status.
int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(help_text().c_str(), stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        // ARMPANEL_VERSION is joined to its neighbours at compile time, so it has to be defined as
        // a string literal.
        std::fputs("armpanel-replay " ARMPANEL_VERSION "\n", stdout);
        return 0;
    }
    armpanel::handle_end_signals();
    armpanel::end_on_no_memory("armpanel-replay");
    armpanel::report_kept_copies("armpanel-replay", stderr);
    armpanel::use_installed_pictures(argv[0]);
    // The program's own main is passed by address, not called here, so replay_main decides when it
    // starts.
    return armpanel::replay_main(argc, argv, &armpanel::main, &armpanel::program_sequence, stderr);
}
