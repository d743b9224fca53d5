// One pass of the main loop: input of the current screen, the arm exchange with its timed
// automatic recording, and the playback step.
#include "core/actions.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/clock.h"
#include "platform/main_loop_pass.h"
#include "screens/layout.h"
#include "screens/screens.h"
#include "dialogs/dialogs.h"

namespace armpanel {

namespace {

// Action codes of the button rows: the row's first code plus the button's index.
constexpr int kControlArrowCodes = kActJogFirst;         // P[0..19]: jogs, step and time
constexpr int kControlCommandCodes = kActStartRecording; // E[0..4] on the control screen
constexpr int kControlChoiceCodes = kActRecordPanel;     // B[0..8] on the control screen
constexpr int kEditPictureCodes = kActPlayOnce;          // P[0..8] on the edit screen
constexpr int kEditCommandCodes = kActEditLine;          // E[0..4] on the edit screen
constexpr int kEditChoiceCodes = kActNewSequence;        // B[0..5] on the edit screen

// Seconds since t1, as the tick difference over the tick rate.
double elapsed() { return static_cast<double>(t2 - t1) / kTicksPerSecond; }

// Calls Azione for a polled hit, if any.
void act(int code, int offset) {
    if (code != kActNone) Azione(code + offset);
}

// The k-th sample is due k half seconds after the start, so samples do not drift.
void automatic_recording_step() {
    t2 = clock();
    if (elapsed() > (nim + 1) * kSamplePeriodS) {
        ++nim;
        const int before = nli;
        Azione(kActRecordLine);
        if (nli > before) rec[nli - 1].t = 0;  // plays back at the default dwell
    }
    if (nli == kSequenceLines) {
        aut = 0;
        nim = 0;
        AUT.Spegni();
        Messaggio(kMsgMemoryFull);
    }
}

// Holds the current line for its time, then sends the next one.
void playback_step() {
    t2 = clock();
    const double dwell = rec[lis].t != 0 ? rec[lis].t : kDefaultDwellS;
    if (!(elapsed() > dwell)) return;
    t1 = clock();
    if (lis + 1 == nli) {
        if (PLA == kPlayOnce) {
            play_lamp(kPlayOnce).Spegni();
            PLA = kPlayStopped;
            play_lamp(kPlayStopped).Accendi();
            return;
        }
        lis = 0;
        pin = 0;
    } else {
        ++lis;
        if (lis > pin + kWindowRows - 1) pin = lis - (kWindowRows - 1);
    }
    rec[lis].Send();
    AggDisplay();
}

}  // namespace

void MainLoopPass() {
    main_loop_pass_begins();  // a window's close request waits for the main loop
    if (MOD == kControlScreen) {
        act(GetKey(), 0);
        act(SceltaG(kControlArrowButtons, P, 1), kControlArrowCodes);
        act(SceltaT(kCommandButtons, E, 0), kControlCommandCodes);
        act(SceltaT(kControlChoiceButtons, B, 0), kControlChoiceCodes);
    }
    if (MOD == kEditScreen) {
        act(GetKey2(), 0);
        act(SceltaG(kEditPictureButtons, P, 0), kEditPictureCodes);
        act(SceltaT(kCommandButtons, E, 0), kEditCommandCodes);
        act(SceltaT(kEditChoiceButtons, B, 0), kEditChoiceCodes);
    }
    if (MOD == kControlScreen && PAU == 0) {
        sim.Learn();
        ret.Feedback();
        if (CON == kOpenLoop || CON == kClosedLoop) pan.Send();
        if (CON == kSimulatorDrives) sim.Send();
        if (aut != 0) automatic_recording_step();
        AggDisplay();
    }
    if (MOD == kEditScreen && PAU == 0 && PLA != kPlayStopped) playback_step();
    if (PAU != 0 && MOD == kControlScreen) AggDisplay();
}

}  // namespace armpanel
