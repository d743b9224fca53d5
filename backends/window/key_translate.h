// SDL key presses turned into the strokes a PC keyboard stores: ascii code and scan code.
#pragma once
#include <SDL.h>

namespace armpanel {

struct KeyStroke {
    int ascii;  // 0 for an extended key
    int scan;   // PC scan code
};

// The stroke for a key pressed with these modifiers; false for keys that store nothing
// (modifiers alone, Alt combinations, keys a PC keyboard does not have).
bool translate_key(SDL_Keycode key, Uint16 mod, KeyStroke* out);

}  // namespace armpanel
