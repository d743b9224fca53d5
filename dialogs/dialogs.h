// The program's sequence file (read and written through store/, failures shown in a message
// box), the save and load dialogs, question and message boxes, the line editor.
#pragma once
#include <cstdio>
#include "store/sequence_name.h"

namespace armpanel {

constexpr int kListedFiles = 30;        // names the load dialog can step through
constexpr int kListedNameCapacity = 12; // an 8.3 name without its terminator
constexpr int kFileNameCapacity = 19;   // base name and ".men", as the dialogs build it
constexpr int kBoxTextCapacity = 19;    // characters of a box's title and lines

// Question codes of Domanda.
constexpr int kAskOverwrite = 0;
constexpr int kAskExit = 1;
constexpr int kAskNew = 2;
constexpr int kAskAppend = 3;
constexpr int kAskReset = 4;

// Modes of Modifica: the current line changed, a new line inserted before it, or one appended.
constexpr int kLineModify = 0;
constexpr int kLineInsert = 1;
constexpr int kLineAppend = 2;

// Message codes of Messaggio.
constexpr int kMsgNotFound = 0;
constexpr int kMsgNoLines = 1;
constexpr int kMsgMemoryFull = 2;
constexpr int kMsgNoFiles = 3;
constexpr int kMsgIncomplete = 4;
constexpr int kMsgWriteFailed = 5;

// Writes the sequence (replace_file: the old file is replaced only when the whole new one is on
// disk, and keeps its permission bits and links).
// On failure shows kMsgWriteFailed and returns false.
bool Scrivi(const char* nomefile);
// Reads a sequence file, replacing (app = 0) or appending. Returns false, with nothing
// changed, when the file cannot be opened (kMsgNotFound) or yields no whole pose (kMsgIncomplete).
bool Leggi(const char* nomefile, int app);
void Salva();
void Carica();
// On the way out of the program: a sequence with lines not saved since the last save or load is
// kept in a file of the working folder that the Load dialog lists; `err` says where, or why not.
void keep_unsaved_lines(std::FILE* err);
int Domanda(int code);
void Messaggio(int code);
// The line editor on the current line (kLineModify), a new one before it (kLineInsert) or a
// new last line (kLineAppend).
void Modifica(int code);

}  // namespace armpanel
