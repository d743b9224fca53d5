// The action dispatcher and the codes of the control screen and of both screens (-2, 0 to 33).
#include "core/azione.h"

#include "core/core.h"
#include "core/state.h"
#include "platform/clock.h"
#include "screens/screens.h"
#include "store/store.h"

namespace armpanel {

namespace {

constexpr int kMouseShapeCode = -2;
constexpr int kSingleJogLast = 11;
constexpr int kCoupledJogLast = 15;
constexpr int kLastCode = 53;
constexpr int kAliasFirst = 51;  // 51 to 53 stand for 28 to 30
constexpr int kAliasShift = 23;
constexpr int kEditFirst = 34;

// Keeps the trial pose if it is within reach, else takes it back.
void Validate() {
    if (tem.Valid() == 1)
        pan = tem;
    else
        tem = pan;
}

// One axis by the jog step, held within 0 to 255.
void Step(int axis, int delta) {
    const int v = tem.a[axis] + delta;
    tem.a[axis] = static_cast<unsigned char>(v > kAxisMax ? kAxisMax : v < 0 ? 0 : v);
}

// Codes 0 to 11: odd codes up, even codes down, axis j / 2.
void Jog(int j) {
    Step(j / 2, j % 2 ? inc : -inc);
    Validate();
}

// Codes 12 to 15: axes 3 and 4 together.
void CoupledJog(int j) {
    struct Signs { int a3, a4; };
    static constexpr Signs kSigns[] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};
    const Signs s = kSigns[j - 12];
    Step(3, s.a3 * inc);
    Step(4, s.a4 * inc);
    Validate();
}

void StartAutomaticRecording() {
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    aut = 1;
    nim = 0;
    t1 = clock();
    AUT.Accendi();
    if (PAU != 0) {
        PAU = 0;
        L[8].Spegni();
    }
}

void RecordLine() {
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    const pos* source[] = {&pan, &sim, &ret};
    rec[nli] = *source[ACQ];
    rec[nli].t = static_cast<unsigned char>(tim);
    ++nli;
    DA[0].Aggiorna(nli);
}

void AskReset() {
    if (Domanda(kAskReset) == 1) {
        AUT.Spegni();
        Reset();
    }
    AggDisplay();
}

void ChooseSource(int j) {
    L[3 + ACQ].Spegni();
    ACQ = j - 25;
    L[3 + ACQ].Accendi();
}

void ShowPause() {
    if (PAU != 0)
        L[8].Accendi();
    else
        L[8].Spegni();
}

void SwitchScreen(int j) {
    MOD = j - 28;
    if (MOD != 0 && aut != 0) aut = 0;
    if (MOD != 1 && PLA != 2) PLA = 2;  // the screen is redrawn next: no lamp
    Sfondo();
    Disegna();
    L[6 + MOD].Accendi();
    ShowPause();
}

void TogglePause() {
    if (MOD == 0 && aut != 0) {
        aut = 0;
        AUT.Spegni();
    }
    if (MOD == 1) StopPlayback();
    PAU = 1 - PAU;
    // the arm stays where it now is, whichever way the pause went
    ret.Feedback();
    ret.Send();
    ShowPause();
}

void ChooseControl(int j) {
    L[CON].Spegni();
    CON = j - 31;
    L[CON].Accendi();
    if (CON == 1) {
        // closed loop starts from the arm's actual position
        tem.Feedback();
        pan.Feedback();
        AggDisplay();
    }
    if (CON == 0 && pan.Valid() == 0) {
        for (int i = 0; i < kAxes; ++i) pan.a[i] = tem.a[i] = kAxisCentre;
    }
}

}  // namespace

void StopPlayback() {
    if (PLA == 2) return;
    L[PLA].Spegni();
    PLA = 2;
    L[2].Accendi();
}

void Azione(int j) {
    if (j >= kAliasFirst && j <= kLastCode) j -= kAliasShift;
    if (j == kMouseShapeCode) {
        M.CM(M.Tm + 1);
    } else if (j >= 0 && j <= kSingleJogLast) {
        Jog(j);
    } else if (j > kSingleJogLast && j <= kCoupledJogLast) {
        CoupledJog(j);
    } else if (j >= kEditFirst && j <= kLastCode) {
        AzioneEdit(j);
    } else {
        switch (j) {
        case 16: if (inc > kStepMin) D[3][2].Aggiorna(--inc); break;
        case 17: if (inc < kStepMax) D[3][2].Aggiorna(++inc); break;
        case 18: if (tim > 0) D[3][3].Aggiorna(--tim); break;
        case 19: if (tim < kLineTimeMax) D[3][3].Aggiorna(++tim); break;
        case 20: if (aut == 0) StartAutomaticRecording(); break;
        case 21:
            if (aut != 0) {
                aut = 0;
                AUT.Spegni();
            }
            break;
        case 22: RecordLine(); break;
        case 23: AskReset(); break;
        case 24: Uscita(); break;
        case 25: case 26: case 27: if (j - 25 != ACQ) ChooseSource(j); break;
        case 28: case 29: if (j - 28 != MOD) SwitchScreen(j); break;
        case 30: TogglePause(); break;
        case 31: case 32: case 33: if (j - 31 != CON) ChooseControl(j); break;
        default: break;  // no such action
        }
    }
}

}  // namespace armpanel
