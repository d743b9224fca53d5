// Empty bodies not written yet; each is removed from here when it lands.
#include "store/store.h"

namespace armpanel {
void Scrivi(const char*) {}
void Leggi(const char*, int) {}
void Salva() {}
void Carica() {}
int Domanda(int) { return 0; }
void Messaggio(int) {}
void Modifica(int) {}
}  // namespace armpanel
