#include "backends/window/close_request.h"

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace armpanel {

void CloseRequest::requested() {
    keyboard_push(kKeyEsc.ascii, kKeyEsc.scan);
    pending_ = true;
}

void CloseRequest::main_loop_pass() {
    if (!pending_) return;
    pending_ = false;
    // Still queued: the main loop reads it now and asks. Gone: a dialog took it.
    if (keyboard_empty()) keyboard_push(kKeyEsc.ascii, kKeyEsc.scan);
}

}  // namespace armpanel
