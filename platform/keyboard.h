// The keyboard as the program reads it: plain codes, extended keys as 0 then the scan code.
#pragma once

namespace armpanel {

// Insert state bit of bioskey(2).
constexpr int kInsertStateBit = 0x80;
constexpr int kKeyQueueCapacity = 16;

int kbhit();
int getch();
// 0: take the next key (scan << 8 | ascii), waiting for one; 1: peek at it, 0 if none;
// 2: shift flags (kInsertStateBit for the Insert state).
int bioskey(int cmd);

// Host side: one key stroke as the keyboard stores it (ascii 0 for an extended key).
// A full queue drops the stroke, as the keyboard does.
void keyboard_push(int ascii, int scan);
void keyboard_set_insert(bool on);
bool keyboard_insert();
bool keyboard_empty();
void keyboard_reset();

}  // namespace armpanel
