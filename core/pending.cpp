// Empty bodies not written yet; each is removed from here when it lands.
#include "core/core.h"
#include "core/state.h"

namespace armpanel {
int CON, ACQ, MOD, PLA = 2, PAU, inc, tim, nli, aut, nim, lis, pin;
char NomeS[kFileBaseCapacity + 1];
long t1, t2;
pos tem, pan, sim, ret;
pos rec[kSequenceLines];
void Reset() {}
void Uscita() {}
int main() { return 0; }
void MainLoopPass() {}
void Azione(int) {}
int GetKey() { return -1; }
int GetKey2() { return -1; }
void AggDisplay() {}
}  // namespace armpanel
