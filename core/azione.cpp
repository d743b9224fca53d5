// The action dispatcher and the actions of the control screen and of both screens.
#include "core/azione.h"

#include "core/actions.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/clock.h"
#include "screens/screens.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

// Keeps the trial pose if it is within reach, else takes it back.
void validate() {
    // Jogs change only tem, so pan takes a move whole or not at all, and the two are equal again
    // afterwards.
    if (tem.Valid() == 1)
        pan = tem;
    else
        tem = pan;
}

// One axis by the jog step, held within 0 to 255.
void step(int axis, int delta) {
    // Worked out as int: 250 + 10 is held at 255, where an unsigned char would wrap to 4.
    const int v = tem.a[axis] + delta;
    tem.a[axis] = static_cast<unsigned char>(v > kAxisMax ? kAxisMax : v < 0 ? 0 : v);
}

// The single-axis jogs: odd codes up, even codes down, axis j / 2.
void jog(int j) {
    // Code 7 gives axis 3 up, code 6 axis 3 down.
    step(j / 2, j % 2 ? inc : -inc);
    validate();
}

// Axes 3 and 4 together or apart.
void coupled_jog(int j) {
    struct Signs { int a3, a4; };
    // In the order of codes 12 to 15; code 14 picks {-1, +1}, axis 3 down and axis 4 up.
    static constexpr Signs kSigns[] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};
    const Signs s = kSigns[j - kActTogetherDown];
    // Each axis is held at its own end, so a joint move can change their difference: 250 and 100
    // with a step of 10 become 255 and 110.
    step(3, s.a3 * inc);
    step(4, s.a4 * inc);
    validate();
}

void start_automatic_recording() {
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    aut = 1;
    nim = 0;
    // choose_play() restarts this same mark for playback, so recording must set it afresh here.
    t1 = clock();
    AUT.Accendi();
    if (PAU != 0) {
        PAU = 0;
        pause_lamp().Spegni();
    }
}

void record_line() {
    // Checked before the write, as nli is the index of the next free line.
    if (nli >= kSequenceLines) {
        Messaggio(kMsgMemoryFull);
        return;
    }
    // The order must follow the codes 25 to 27, since ACQ is the code less 25.
    const pos* source[] = {&pan, &sim, &ret};
    rec[nli] = *source[ACQ];
    // Replaces the time copied along with the pose.
    rec[nli].t = static_cast<unsigned char>(tim);
    ++nli;
    DA[0].Aggiorna(nli);
}

void ask_reset() {
    if (Domanda(kAskReset) == 1) {
        AUT.Spegni();
        Reset();
    }
    AggDisplay();
}

void choose_source(int j) {
    // The lamp is found through ACQ, so the old one must go out before ACQ changes.
    source_lamp(ACQ).Spegni();
    ACQ = j - kActRecordPanel;
    source_lamp(ACQ).Accendi();
}

void show_pause() {
    if (PAU != 0)
        pause_lamp().Accendi();
    else
        pause_lamp().Spegni();
}

void switch_screen(int j) {
    MOD = j - kActControlScreen;
    // Recording runs only on the control screen and playback only on the edit screen, so leaving
    // either ends it.
    if (MOD != kControlScreen && aut != 0) aut = 0;
    if (MOD != kEditScreen && PLA != kPlayStopped) PLA = kPlayStopped;  // the screen is redrawn next: no lamp
    Sfondo();
    Disegna();
    screen_lamp(MOD).Accendi();
    show_pause();
}

void toggle_pause() {
    if (MOD == kControlScreen && aut != 0) {
        aut = 0;
        AUT.Spegni();
    }
    if (MOD == kEditScreen) stop_playback();
    // Relies on PAU being 0 or 1.
    PAU = 1 - PAU;
    // the arm stays where it now is, whichever way the pause went
    ret.Feedback();
    ret.Send();
    show_pause();
}

void choose_control(int j) {
    control_lamp(CON).Spegni();
    CON = j - kActOpenLoop;
    control_lamp(CON).Accendi();
    if (CON == kClosedLoop) {
        // closed loop starts from the arm's actual position
        tem.Feedback();
        // pan is set along with tem, or the next jog would start from one pose and fall back to
        // another. Neither is checked with Valid() here, hence the test below on going to open
        // loop.
        pan.Feedback();
        AggDisplay();
    }
    if (CON == kOpenLoop && pan.Valid() == 0) {
        for (int i = 0; i < kAxes; ++i) pan.a[i] = tem.a[i] = kAxisCentre;
    }
}

}  // namespace

// Returns early when already stopped, so callers can call it before any edit without asking first.
void stop_playback() {
    if (PLA == kPlayStopped) return;
    play_lamp(PLA).Spegni();
    PLA = kPlayStopped;
    play_lamp(kPlayStopped).Accendi();
}

void Azione(int j) {
    // Must come before the range tests, as 51 to 53 also lie between kActEditFirst and kActLast
    // and would go to edit_screen_action(). Code 52 becomes 29.
    if (j >= kActEditControlScreen && j <= kActLast) j -= kActAliasShift;
    if (j == kActMouseShape) {
        M.CM(M.Tm + 1);
    } else if (j >= kActJogFirst && j <= kActJogLast) {
        jog(j);
    } else if (j >= kActTogetherDown && j <= kActApartUp) {
        coupled_jog(j);
    } else if (j >= kActEditFirst && j <= kActLast) {
        edit_screen_action(j);
    } else {
        switch (j) {
        // At a limit nothing changes or is redrawn; otherwise the readout gets the value already
        // stepped.
        case kActStepDown: if (inc > kStepMin) D[3][2].Aggiorna(--inc); break;
        case kActStepUp: if (inc < kStepMax) D[3][2].Aggiorna(++inc); break;
        case kActTimeDown: if (tim > 0) D[3][3].Aggiorna(--tim); break;
        case kActTimeUp: if (tim < kLineTimeMax) D[3][3].Aggiorna(++tim); break;
        case kActStartRecording: if (aut == 0) start_automatic_recording(); break;
        case kActStopRecording:
            if (aut != 0) {
                aut = 0;
                AUT.Spegni();
            }
            break;
        case kActRecordLine: record_line(); break;
        case kActReset: ask_reset(); break;
        case kActExit: Uscita(); break;
        case kActRecordPanel: case kActRecordSimulator: case kActRecordFeedback:
            if (j - kActRecordPanel != ACQ) choose_source(j);
            break;
        case kActControlScreen: case kActEditScreen: if (j - kActControlScreen != MOD) switch_screen(j); break;
        case kActPause: toggle_pause(); break;
        case kActOpenLoop: case kActClosedLoop: case kActSimulatorDrives:
            // Choosing the current mode again does nothing, so closed loop does not read the arm's
            // pose a second time.
            if (j - kActOpenLoop != CON) choose_control(j);
            break;
        default: break;  // no such action
        }
    }
}

}  // namespace armpanel
