// The edit-screen codes 34 to 50: play mode, line moves, line edits, new, load, save, exit.
#include <algorithm>

#include "core/azione.h"
#include "core/core.h"
#include "core/state.h"
#include "platform/clock.h"
#include "screens/screens.h"
#include "store/store.h"

namespace armpanel {

namespace {

constexpr int kLastRow = kWindowRows - 1;  // window rows pin to pin + 7

// Codes 34 (once), 35 (loop), 36 (stop).
void ChoosePlay(int j) {
    if (j - 34 == PLA || nli == 0) return;
    L[PLA].Spegni();
    PLA = j - 34;
    L[PLA].Accendi();
    if (PLA != 2) t1 = clock();  // the current line's dwell starts now
    if (PAU != 0) {
        PAU = 0;
        L[8].Spegni();
    }
}

// Codes 37 to 42; true when the move took place.
bool MoveLine(int j) {
    switch (j) {
    case 37:  // first line
        if (lis == 0) return false;
        lis = 0;
        pin = 0;
        return true;
    case 38:  // page up
        if (lis == 0) return false;
        lis = std::max(lis - kWindowRows, 0);
        pin = std::max(pin - kWindowRows, 0);
        return true;
    case 39:  // line up
        if (lis <= 0) return false;
        --lis;
        if (lis < pin) pin = lis;
        return true;
    case 40:  // last line
        if (nli <= 0 || lis == nli - 1) return false;
        lis = nli - 1;
        pin = std::max(lis - kLastRow, 0);
        return true;
    case 41:  // page down
        if (nli <= 0 || lis == nli - 1) return false;
        lis = std::min(lis + kWindowRows, nli - 1);
        pin = std::max(std::min(pin + kWindowRows, nli - kWindowRows), 0);
        return true;
    case 42:  // line down
        if (lis >= nli - 1) return false;
        ++lis;
        if (lis > pin + kLastRow) pin = lis - kLastRow;
        return true;
    default:
        return false;
    }
}

// Code 44: no confirmation; the lines after it close up.
void DeleteLine() {
    if (nli == 0) return;
    StopPlayback();
    --nli;
    for (int i = lis; i < nli; ++i) rec[i] = rec[i + 1];
    if (lis >= nli) {
        lis = nli > 0 ? nli - 1 : 0;
        pin = nli > kWindowRows ? lis - kLastRow : 0;
    }
    if (nli > kLastRow && pin + kLastRow > nli - 1) pin = nli - kWindowRows;  // window stays full
    AggDisplay();
}

// Codes 45 and 46: insert or append through the line editor, unless the store is full.
void AddLine(int mode) {
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    StopPlayback();
    Modifica(mode);
}

// Code 48: empties the sequence on yes; the lines and the file name stay.
void NewSequence() {
    if (nli == 0) return;
    L[3].Accendi();
    StopPlayback();
    if (Domanda(kAskNew) == 1) {
        pin = 0;
        lis = 0;
        nli = 0;
        AggDisplay();
    }
    L[3].Spegni();
}

}  // namespace

void AzioneEdit(int j) {
    switch (j) {
    case 34: case 35: case 36: ChoosePlay(j); break;
    case 37: case 38: case 39: case 40: case 41: case 42:
        if (MoveLine(j)) AggDisplay();
        break;
    case 43:
        if (nli != 0) {
            StopPlayback();
            Modifica(0);
        }
        break;
    case 44: DeleteLine(); break;
    case 45: AddLine(1); break;
    case 46: AddLine(2); break;
    case 47: Uscita(); break;
    case 48: NewSequence(); break;
    case 49:
        StopPlayback();
        Carica();
        break;
    case 50:
        StopPlayback();
        if (nli == 0)
            Messaggio(kMsgNoLines);
        else
            Salva();
        break;
    default: break;
    }
}

}  // namespace armpanel
