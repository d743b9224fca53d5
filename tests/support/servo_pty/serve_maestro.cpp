// A servo controller on a pseudo-terminal, for tests that start the program itself: the compact
// binary protocol (or, with the argument "ssc32", the ASCII one at 115200 baud). Prints the
// device to open, then serves it until standard input ends, taking one command a line there:
//   drive CH US      channel CH driven at US from now (its start-up pulse)
//   error BITS       the controller finds an error (binary protocol; its servos go off)
//   home             on an error the servos go home (1500 us) instead of off
//   lose_power       every servo loses its pulse
//   answer off|on    answers nothing / answers again
//   bad_answer       the next position answer is all ones
//   report           prints "CH TARGET_US POSITION_US" for channels 0-5 on one line
//   bytes            prints the bytes taken and the bytes answered so far
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/servo_emulators.h"

int main(int argc, char** argv) {
    using namespace armpanel;
    const bool ascii = argc > 1 && std::strcmp(argv[1], "ssc32") == 0;
    std::unique_ptr<ControllerEmulator> controller = make_emulator(ascii ? ServoProtocol::ssc32 : ServoProtocol::maestro);
    if (ascii) controller->set_baud(115200);
    PtyController pty(*controller);
    if (!pty.ok()) {
        std::fprintf(stderr, "armpanel-serve-maestro: no pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", pty.device().c_str());
    std::fflush(stdout);
    auto* binary = ascii ? nullptr : static_cast<MaestroEmulator*>(controller.get());
    std::string line;
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
        if (c != '\n') {
            line += c;
            continue;
        }
        std::istringstream words(line);
        line.clear();
        std::string command;
        words >> command;
        if (command == "drive") {
            int ch = 0, us = 0;
            words >> ch >> us;
            controller->power_on(ch, us);
        } else if (command == "error" && binary) {
            int bits = 0;
            words >> bits;
            binary->raise_error(bits);
        } else if (command == "home" && binary) {
            for (int ch = 0; ch < 6; ++ch) binary->set_home(ch, 1500);
        } else if (command == "lose_power") {
            controller->lose_power();
        } else if (command == "answer") {
            std::string how;
            words >> how;
            controller->set_answering(how != "off");
        } else if (command == "bad_answer") {
            auto once = std::make_shared<bool>(true);
            controller->set_answer_fault([once, ascii](const std::vector<std::uint8_t>& q, std::vector<std::uint8_t>& a) {
                const bool position = ascii ? std::string(q.begin(), q.end()).find("QP") != std::string::npos
                                            : !q.empty() && q[q.size() >= 2 ? q.size() - 2 : 0] == 0x90;
                if (!*once || !position) return;
                *once = false;
                for (std::uint8_t& b : a) b = 0xFF;
            });
        } else if (command == "bytes") {
            std::printf("%zu %zu\n", controller->received().size(), controller->answered_count());
            std::fflush(stdout);
        } else if (command == "report") {
            const std::int64_t now = PtyController::now_us();
            for (int ch = 0; ch < 6; ++ch)
                std::printf("%s%d %d %d", ch ? " " : "", ch, controller->target_qus(ch) / 4,
                            controller->position_qus(ch, now) / 4);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
