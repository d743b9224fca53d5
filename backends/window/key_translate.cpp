#include "backends/window/key_translate.h"

#include "platform/pc_keys.h"

namespace armpanel {
namespace {

constexpr int kScanEsc = 1;
constexpr int kScanBackspace = 14;
constexpr int kScanTab = 15;
constexpr int kScanEnter = 28;
constexpr int kScanSpace = 57;
constexpr int kScanKeypadSlash = 0xE0;  // the keypad's own Enter and slash carry E0h
constexpr int kCtrlLetterBase = 'a' - 1;  // Ctrl+A stores 1, Ctrl+Z 26

// Keys that store ascii 0 and a scan code.
struct ExtendedKey {
    SDL_Keycode key;
    int scan;
};
constexpr ExtendedKey kExtended[] = {
    {SDLK_F1, 59},     {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},    {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},    {SDLK_F10, 68},
    {SDLK_F11, 133},   {SDLK_F12, 134},   {SDLK_HOME, 71},     {SDLK_UP, 72},    {SDLK_PAGEUP, 73},
    {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},  {SDLK_END, 79},      {SDLK_DOWN, 80},  {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

// The numeric keypad: its character (digits with Num Lock) and the cursor key it is otherwise.
struct KeypadKey {
    SDL_Keycode key;
    char ch;
    int scan;
};
constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_7, '7', 71}, {SDLK_KP_8, '8', 72}, {SDLK_KP_9, '9', 73}, {SDLK_KP_4, '4', 75},
    {SDLK_KP_5, '5', 76}, {SDLK_KP_6, '6', 77}, {SDLK_KP_1, '1', 79}, {SDLK_KP_2, '2', 80},
    {SDLK_KP_3, '3', 81}, {SDLK_KP_0, '0', 82}, {SDLK_KP_PERIOD, '.', 83},
};

// Keypad keys that store the same character whatever Num Lock says.
constexpr KeypadKey kKeypadPlain[] = {
    {SDLK_KP_DIVIDE, '/', kScanKeypadSlash}, {SDLK_KP_MULTIPLY, '*', 55}, {SDLK_KP_MINUS, '-', 74},
    {SDLK_KP_PLUS, '+', 78},
};

bool store(int ascii, int scan, KeyStroke* out) {
    *out = KeyStroke{ascii, scan};
    return true;
}

}  // namespace

bool translate_key(SDL_Keycode key, Uint16 mod, KeyStroke* out) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool caps = (mod & KMOD_CAPS) != 0;

    for (const ExtendedKey& e : kExtended)
        if (e.key == key) return store(0, e.scan, out);
    for (const KeypadKey& k : kKeypad)
        if (k.key == key) return ((mod & KMOD_NUM) != 0) != shift ? store(k.ch, k.scan, out) : store(0, k.scan, out);
    if (alt) return false;

    switch (key) {
    case SDLK_RETURN: return store('\r', kScanEnter, out);
    case SDLK_KP_ENTER: return store('\r', kScanKeypadSlash, out);
    case SDLK_ESCAPE: return store(27, kScanEsc, out);
    case SDLK_TAB: return store('\t', kScanTab, out);
    case SDLK_BACKSPACE: return store('\b', kScanBackspace, out);
    case SDLK_SPACE: return store(' ', kScanSpace, out);
    default: break;
    }
    for (const KeypadKey& k : kKeypadPlain)
        if (k.key == key) return store(k.ch, k.scan, out);

    for (const PrintableKey& p : kPrintableKeys) {
        if (p.plain == ' ') continue;  // the space bar is handled above
        if (p.plain != key) continue;
        const bool letter = p.plain >= 'a' && p.plain <= 'z';
        if (ctrl) return letter ? store(p.plain - kCtrlLetterBase, p.scan, out) : false;
        // Caps Lock turns letters only; Shift undoes it
        const bool upper = letter ? shift != caps : shift;
        return store(upper ? p.shifted : p.plain, p.scan, out);
    }
    return false;
}

}  // namespace armpanel
