// SDL key presses turned into the strokes a PC keyboard stores: ascii code and scan code.
#pragma once
#include <SDL.h>

namespace armpanel {

struct KeyStroke {
    int ascii;  // 0 for an extended key
    int scan;   // PC scan code
};

// The stroke for a key pressed with these modifiers, as a PC keyboard stores it (function and
// cursor keys with a modifier get codes of their own); false for keys that store nothing
// (modifiers alone, Ctrl or Alt with most printable keys, keys a PC keyboard does not have).
bool translate_key(SDL_Keycode key, Uint16 mod, KeyStroke* out);

}  // namespace armpanel
