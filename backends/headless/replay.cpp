#include "backends/headless/replay.h"

#include <cerrno>
#include <cstring>

#include "backends/headless/headless_host.h"
#include "backends/simcard/card_log.h"
#include "platform/card.h"
#include "platform/line_file.h"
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

    SimulatedCard card;
    CardLog log(card, false);
    if (log_path && !log.open(log_path)) {
        const int error = errno;
        std::fprintf(err, "armpanel-replay: cannot create %s: %s\n", escaped(log_path).c_str(), std::strerror(error));
        return kReplayRefusedStatus;
    }
    HeadlessHost host(&card);
    ArmViewModel arm_view(card, load_joint_table(kArmFileName, err), sequence);
    host.attach_arm_view(&arm_view);
    host.load(std::move(parsed.steps));
    set_host(&host);
    set_card(&log);

    int status;
    try {
        status = program();
    } catch (const ScriptEnded&) {
        status = host.shot_failures() ? kShotFailedStatus : 0;
    } catch (const ProgramExited& e) {
        status = e.code;
    }
    log.flush();
    set_card(nullptr);
    set_host(nullptr);
    std::fflush(stdout);
    return status;
}

}  // namespace armpanel
