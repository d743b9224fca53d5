// The edit screen's actions: play mode, line moves, line edits, new, load, save, exit.
#include <algorithm>

#include "core/actions.h"
#include "core/azione.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/clock.h"
#include "screens/screens.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

constexpr int kLastRow = kWindowRows - 1;  // window rows pin to pin + 7

// Play once, in a loop, or stop.
void choose_play(int j) {
    if (j - kActPlayOnce == PLA || nli == 0) return;
    play_lamp(PLA).Spegni();
    PLA = j - kActPlayOnce;
    play_lamp(PLA).Accendi();
    if (PLA != kPlayStopped) t1 = clock();  // the current line's dwell starts now
    if (PAU != 0) {
        PAU = 0;
        pause_lamp().Spegni();
    }
}

// The line moves; true when the move took place.
bool move_line(int j) {
    switch (j) {
    case kActFirstLine:  // first line
        if (lis == 0) return false;
        lis = 0;
        pin = 0;
        return true;
    case kActPageUp:  // page up
        if (lis == 0) return false;
        lis = std::max(lis - kWindowRows, 0);
        pin = std::max(pin - kWindowRows, 0);
        return true;
    case kActLineUp:  // line up
        if (lis <= 0) return false;
        --lis;
        if (lis < pin) pin = lis;
        return true;
    case kActLastLine:  // last line
        if (nli <= 0 || lis == nli - 1) return false;
        lis = nli - 1;
        pin = std::max(lis - kLastRow, 0);
        return true;
    case kActPageDown:  // page down
        if (nli <= 0 || lis == nli - 1) return false;
        lis = std::min(lis + kWindowRows, nli - 1);
        pin = std::max(std::min(pin + kWindowRows, nli - kWindowRows), 0);
        return true;
    case kActLineDown:  // line down
        if (lis >= nli - 1) return false;
        ++lis;
        if (lis > pin + kLastRow) pin = lis - kLastRow;
        return true;
    default:
        return false;
    }
}

// No confirmation; the lines after it close up.
void delete_line() {
    if (nli == 0) return;
    stop_playback();
    --nli;
    for (int i = lis; i < nli; ++i) rec[i] = rec[i + 1];
    if (lis >= nli) {
        lis = nli > 0 ? nli - 1 : 0;
        pin = nli > kWindowRows ? lis - kLastRow : 0;
    }
    if (nli > kLastRow && pin + kLastRow > nli - 1) pin = nli - kWindowRows;  // window stays full
    AggDisplay();
}

// Insert or append through the line editor, unless the store is full.
void add_line(int mode) {
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    stop_playback();
    Modifica(mode);
}

// Empties the sequence on yes; the lines and the file name stay.
void new_sequence() {
    if (nli == 0) return;
    new_lamp().Accendi();
    stop_playback();
    if (Domanda(kAskNew) == 1) {
        pin = 0;
        lis = 0;
        nli = 0;
        AggDisplay();
    }
    new_lamp().Spegni();
}

}  // namespace

void edit_screen_action(int j) {
    switch (j) {
    case kActPlayOnce: case kActPlayLoop: case kActPlayStop: choose_play(j); break;
    case kActFirstLine: case kActPageUp: case kActLineUp: case kActLastLine: case kActPageDown: case kActLineDown:
        if (move_line(j)) AggDisplay();
        break;
    case kActEditLine:
        if (nli != 0) {
            stop_playback();
            Modifica(kLineModify);
        }
        break;
    case kActDeleteLine: delete_line(); break;
    case kActInsertLine: add_line(kLineInsert); break;
    case kActAppendLine: add_line(kLineAppend); break;
    case kActEditExit: Uscita(); break;
    case kActNewSequence: new_sequence(); break;
    case kActLoad:
        stop_playback();
        Carica();
        break;
    case kActSave:
        stop_playback();
        if (nli == 0)
            Messaggio(kMsgNoLines);
        else
            Salva();
        break;
    default: break;
    }
}

}  // namespace armpanel
