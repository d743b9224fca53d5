/*
 * Sets up one scripted run and turns its outcome into an exit status. The script is read and
 * parsed in full before anything is built, so a bad one never starts the program. The program's
 * card accesses pass through the guard, then the log, then the simulated card, while the host and
 * the arm view work on the simulated card directly. The host and card are installed globally only
 * while the program runs.
 */
#include "backends/headless/replay.h"

#include <unistd.h>

#include <string>

#include "backends/guard/guarded_card.h"
#include "backends/headless/headless_host.h"
#include "backends/simcard/card_log.h"
#include "platform/card.h"
#include "platform/file_save.h"
#include "platform/line_file.h"
#include "platform/open_file.h"
#include "text/escaped.h"

namespace armpanel {
namespace {

constexpr int kShotFailedStatus = 1;

}  // namespace

int run_replay(const char* script_path, const char* log_path, int (*program)(), SequenceSource sequence,
               std::FILE* err) {
    const LineFile file = read_line_file(script_path);
    if (!file.found || !file.ok()) {
        std::fprintf(err, "armpanel-replay: cannot read %s%s%s\n", escaped(script_path).c_str(),
                     file.ok() ? "" : ": ", file.error.c_str());
        return kReplayRefusedStatus;
    }
    ScriptParse parsed = parse_script(file.text);
    if (!parsed.ok()) {
        LineErrors errors(script_path);
        errors.add(parsed.error_line, parsed.error);
        errors.print(err);
        return kReplayRefusedStatus;
    }

    if (const int fd = open_ordinary(script_path); fd >= 0) {
        note_input_file(fd);  // no log or shot replaces the script
        ::close(fd);
    }
    SimulatedCard card;
    const JointTable table = load_joint_table(kArmFileName, err);
    CardLog log(card, false);  // what reaches the card
    GuardedCard guard(log, table, &card, [err](const std::string& text) {
        std::fprintf(err, "armpanel: %s\n", text.c_str());
    });
    std::string why;
    // From here on every way out has to call forget_input_files(), because the script has been
    // noted as an input.
    if (log_path && !log.open(log_path, &why)) {
        std::fprintf(err, "armpanel-replay: cannot create %s: %s\n", escaped(log_path).c_str(), escaped(why).c_str());
        forget_input_files();
        return kReplayRefusedStatus;
    }
    HeadlessHost host(&card);
    ArmViewModel arm_view(card, table, sequence);
    arm_view.watch_guard(&guard.held());
    host.attach_arm_view(&arm_view);
    host.load(std::move(parsed.steps));
    set_host(&host);
    set_card(&guard);

    int status;
    try {
        status = program();
    } catch (const ScriptEnded&) {
        // Failed pictures count only when the script runs out; a program that ends by itself keeps
        // its own status.
        status = host.shot_failures() ? kShotFailedStatus : 0;
    } catch (const ProgramExited& e) {
        status = e.code;
    }
    // A log that cannot be finished overrides whatever status the program gave.
    if (!log.close(&why)) {
        std::fprintf(err, "armpanel-replay: cannot write %s: %s\n", escaped(log_path).c_str(), escaped(why).c_str());
        status = kShotFailedStatus;
    }
    // Both pointers lead to locals of this function, so they are cleared before those go.
    set_card(nullptr);
    set_host(nullptr);
    forget_input_files();
    std::fflush(stdout);
    return status;
}

}  // namespace armpanel
