// armpanel-seq: sequence files outside the program (see armpanel-seq --help).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/program_end.h"
#include "tools/seq/seq_cli.h"

int main(int argc, char** argv) {
    armpanel::handle_end_signals();
    std::string out, err;
    const int status = armpanel::run_seq(std::vector<std::string>(argv + 1, argv + argc), out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
}
