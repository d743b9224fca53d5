#include "backends/headless/replay.h"

#include <fstream>
#include <sstream>
#include <string>

#include "backends/headless/headless_host.h"
#include "backends/simcard/card_log.h"
#include "platform/card.h"

namespace armpanel {
namespace {

constexpr int kUsageStatus = 2;
constexpr int kShotFailedStatus = 1;

int usage(std::FILE* err) {
    std::fprintf(err, "usage: armpanel-replay [--card-log FILE] SCRIPT\n");
    return kUsageStatus;
}

}  // namespace

int run_replay(int argc, const char* const* argv, int (*program)(), SequenceSource sequence, std::FILE* err) {
    const char* log_path = nullptr;
    const char* script_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--card-log" && i + 1 < argc && !log_path)
            log_path = argv[++i];
        else if (!script_path && !arg.empty() && arg[0] != '-')
            script_path = argv[i];
        else
            return usage(err);
    }
    if (!script_path) return usage(err);

    std::ifstream in(script_path, std::ios::binary);
    if (!in) {
        std::fprintf(err, "armpanel-replay: cannot read %s\n", script_path);
        return kUsageStatus;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ScriptParse parsed = parse_script(text.str());
    if (!parsed.ok()) {
        std::fprintf(err, "%s:%d: %s\n", script_path, parsed.error_line, parsed.error.c_str());
        return kUsageStatus;
    }

    SimulatedCard card;
    CardLog log(card, false);
    if (log_path && !log.open(log_path)) {
        std::fprintf(err, "armpanel-replay: cannot create %s\n", log_path);
        return kUsageStatus;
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
