#include "backends/window/key_translate.h"

#include "platform/pc_keys.h"

namespace armpanel {
namespace {

constexpr int kScanKeypadSlash = 0xE0;  // the keypad's own Enter and slash carry E0h
constexpr int kScanKeypad5 = 76;
constexpr int kScanKeypadStar = 55;
constexpr int kScanKeypadMinus = 74;
constexpr int kScanKeypadPlus = 78;
constexpr int kCtrlLetterBase = 'a' - 1;  // Ctrl+A stores 1, Ctrl+Z 26

// The keys of the named-key table, modified as kModifiedKeys says.
struct WindowNamedKey {
    SDL_Keycode key;
    NamedKey stroke;
};
constexpr WindowNamedKey kNamed[] = {
    {SDLK_F1, kKeyF1},         {SDLK_F2, kKeyF2},         {SDLK_F3, kKeyF3},
    {SDLK_F4, kKeyF4},         {SDLK_F5, kKeyF5},         {SDLK_F6, kKeyF6},
    {SDLK_F7, kKeyF7},         {SDLK_F8, kKeyF8},         {SDLK_F9, kKeyF9},
    {SDLK_F10, kKeyF10},       {SDLK_F11, kKeyF11},       {SDLK_F12, kKeyF12},
    {SDLK_HOME, kKeyHome},     {SDLK_UP, kKeyUp},         {SDLK_PAGEUP, kKeyPgUp},
    {SDLK_LEFT, kKeyLeft},     {SDLK_RIGHT, kKeyRight},   {SDLK_END, kKeyEnd},
    {SDLK_DOWN, kKeyDown},     {SDLK_PAGEDOWN, kKeyPgDn}, {SDLK_INSERT, kKeyIns},
    {SDLK_DELETE, kKeyDel},    {SDLK_RETURN, kKeyEnter},  {SDLK_ESCAPE, kKeyEsc},
    {SDLK_TAB, kKeyTab},       {SDLK_BACKSPACE, kKeyBackspace}, {SDLK_SPACE, kKeySpace},
};

// The numeric keypad: its character (digits with Num Lock) and the cursor key it is otherwise.
struct KeypadKey {
    SDL_Keycode key;
    char ch;
    int scan;
};
constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_7, '7', kKeyHome.scan}, {SDLK_KP_8, '8', kKeyUp.scan},    {SDLK_KP_9, '9', kKeyPgUp.scan},
    {SDLK_KP_4, '4', kKeyLeft.scan}, {SDLK_KP_5, '5', kScanKeypad5},   {SDLK_KP_6, '6', kKeyRight.scan},
    {SDLK_KP_1, '1', kKeyEnd.scan},  {SDLK_KP_2, '2', kKeyDown.scan},  {SDLK_KP_3, '3', kKeyPgDn.scan},
    {SDLK_KP_0, '0', kKeyIns.scan},  {SDLK_KP_PERIOD, '.', kKeyDel.scan},
};

// Keypad keys that store the same character whatever Num Lock says.
constexpr KeypadKey kKeypadPlain[] = {
    {SDLK_KP_ENTER, '\r', kScanKeypadSlash},  {SDLK_KP_DIVIDE, '/', kScanKeypadSlash},
    {SDLK_KP_MULTIPLY, '*', kScanKeypadStar}, {SDLK_KP_MINUS, '-', kScanKeypadMinus},
    {SDLK_KP_PLUS, '+', kScanKeypadPlus},
};

bool store(int ascii, int scan, KeyStroke* out) {
    *out = KeyStroke{ascii, scan};
    return true;
}

// A named key with the modifiers held.
bool store_named(const NamedKey& key, bool shift, bool ctrl, bool alt, KeyStroke* out) {
    for (const ModifiedKey& m : kModifiedKeys) {
        if (m.scan != key.scan || !(shift || ctrl || alt)) continue;
        const KeyCode c = alt ? m.alt : ctrl ? m.ctrl : m.shift;
        return c.ascii >= 0 && store(c.ascii, c.scan, out);
    }
    return store(key.ascii, key.scan, out);
}

// Alt with a printable key: 0 and a code of its own, for letters and the top row only.
bool store_alt(const PrintableKey& p, KeyStroke* out) {
    if (p.plain >= 'a' && p.plain <= 'z') return store(0, p.scan, out);
    for (int i = 0; kAltTopRow[i] != '\0'; ++i)
        if (kAltTopRow[i] == p.plain) return store(0, kAltTopRowFirstScan + i, out);
    return false;
}

}  // namespace

bool translate_key(SDL_Keycode key, Uint16 mod, KeyStroke* out) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool caps = (mod & KMOD_CAPS) != 0;

    for (const WindowNamedKey& n : kNamed)
        if (n.key == key) return store_named(n.stroke, shift, ctrl, alt, out);
    for (const KeypadKey& k : kKeypad)
        if (k.key == key) return ((mod & KMOD_NUM) != 0) != shift ? store(k.ch, k.scan, out) : store(0, k.scan, out);
    for (const KeypadKey& k : kKeypadPlain)
        if (k.key == key) return !alt && store(k.ch, k.scan, out);  // with Alt: a code no reader knows

    for (const PrintableKey& p : kPrintableKeys) {
        if (p.plain == ' ') continue;  // the space bar is handled above
        if (p.plain != key) continue;
        const bool letter = p.plain >= 'a' && p.plain <= 'z';
        if (alt) return store_alt(p, out);
        if (ctrl) return letter ? store(p.plain - kCtrlLetterBase, p.scan, out) : false;
        // Caps Lock turns letters only; Shift undoes it
        const bool upper = letter ? shift != caps : shift;
        return store(upper ? p.shifted : p.plain, p.scan, out);
    }
    return false;
}

}  // namespace armpanel
