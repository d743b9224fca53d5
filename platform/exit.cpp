#include <cstdlib>

#include "platform/dos.h"
#include "platform/host.h"

namespace armpanel {

void exit(int code) {
    host().end_program(code);
    std::abort();  // a host that returned broke its promise
}

}  // namespace armpanel
