#include <cstdlib>

#include "platform/dos.h"
#include "platform/host.h"
#include "platform/way_out.h"

namespace armpanel {

void exit(int code) {
    take_way_out();
    host().end_program(code);
    std::abort();  // a host that returned broke its promise
}

}  // namespace armpanel
