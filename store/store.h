// Sequence files, the save and load dialogs, question and message boxes, the line editor.
#pragma once

namespace armpanel {

void Scrivi(const char* nomefile);
void Leggi(const char* nomefile, int app);
void Salva();
void Carica();
int Domanda(int code);
void Messaggio(int code);
void Modifica(int code);

}  // namespace armpanel
