// armpanel-seq: sequence files outside the program (see armpanel-seq --help).
#include <string>
#include <vector>

#include "platform/kept_copies.h"
#include "platform/program_end.h"
#include "tools/seq/seq_cli.h"

// run_seq leaves its output and messages in two strings; print_seq then writes them and gives the
// exit status, which may therefore depend on the writing too.
int main(int argc, char** argv) {
    armpanel::handle_end_signals();
    armpanel::end_on_no_memory("armpanel-seq");
    armpanel::report_kept_copies("armpanel-seq", stderr);
    std::string out, err;
    const int status = armpanel::run_seq(std::vector<std::string>(argv + 1, argv + argc), out, err);
    return armpanel::print_seq(status, out, err, stdout, stderr);
}
