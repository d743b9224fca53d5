// The program state, each global defined once, with its value at load.
#include "state/state.h"

namespace armpanel {

int CON = kOpenLoop;
int ACQ = kRecordPanel;
int MOD = kControlScreen;
int PLA = kPlayStopped;
int PAU = 0;
int inc = 0;
int tim = 0;
int nli = 0;
int aut = 0;
int nim = 0;
int lis = 0;
int pin = 0;
char NomeS[kFileBaseCapacity + 1] = "";
long t1 = 0;
long t2 = 0;
pos tem{}, pan{}, sim{}, ret{};
pos rec[kSequenceLines]{};

}  // namespace armpanel
