// The keyboard: a queue of strokes as the keyboard stores them, read as getch/bioskey codes.
#include "platform/keyboard.h"

#include "platform/host.h"

namespace armpanel {
namespace {

constexpr int kInsertScan = 82;  // Ins: toggles the Insert state as it is queued

struct Stroke {
    int ascii;
    int scan;
};

Stroke queue[kKeyQueueCapacity];
int head = 0;   // oldest stroke
int count = 0;  // strokes waiting
bool insert_on = false;
// getch gave 0 for an extended stroke: its scan code comes at the next call.
bool scan_due = false;
int due_scan = 0;

bool waiting() { return count > 0; }

// Removes the oldest stroke and tells the host it was read.
Stroke take() {
    Stroke s = queue[head];
    head = (head + 1) % kKeyQueueCapacity;
    --count;
    host().poll(Poll::keyboard_read);
    return s;
}

void wait_for_stroke() {
    while (!waiting()) host().poll(Poll::keyboard_empty);
}

int code_of(const Stroke& s) { return (s.scan & 0xFF) << 8 | (s.ascii & 0xFF); }

}  // namespace

int kbhit() {
    if (scan_due || waiting()) return 1;
    host().poll(Poll::keyboard_empty);
    return waiting() ? 1 : 0;
}

int getch() {
    if (scan_due) {
        scan_due = false;
        return due_scan;
    }
    wait_for_stroke();
    Stroke s = take();
    if (s.ascii == 0) {
        scan_due = true;
        due_scan = s.scan & 0xFF;
    }
    return s.ascii & 0xFF;
}

int bioskey(int cmd) {
    switch (cmd) {
    case 0:
        wait_for_stroke();
        return code_of(take());
    case 1:
        if (!waiting()) host().poll(Poll::keyboard_empty);
        return waiting() ? code_of(queue[head]) : 0;
    case 2:
        return insert_on ? kInsertStateBit : 0;
    default:
        return 0;
    }
}

void keyboard_push(int ascii, int scan) {
    if (ascii == 0 && scan == kInsertScan) insert_on = !insert_on;
    if (count == kKeyQueueCapacity) return;
    queue[(head + count) % kKeyQueueCapacity] = Stroke{ascii, scan};
    ++count;
}

void keyboard_set_insert(bool on) { insert_on = on; }
bool keyboard_insert() { return insert_on; }
bool keyboard_empty() { return !waiting() && !scan_due; }

void keyboard_reset() {
    head = count = 0;
    insert_on = false;
    scan_due = false;
    due_scan = 0;
}

}  // namespace armpanel
