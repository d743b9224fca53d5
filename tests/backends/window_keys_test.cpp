/*
 * Feeds SDL key codes and modifier states to translate_key and compares the ASCII and scan pair it
 * fills in with the expected one. Keys that must be accepted stand in one table, and a second test
 * holds the keys that must be refused with a false return.
 */
#include "backends/window/key_translate.h"

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// An ascii of 0 stands for a key without a character, which the scan code alone tells apart: F1 is
// 0 with 59. Keypad 7 keeps scan 71 in both Num Lock states and only its ascii changes, from '7'
// to 0.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    int ascii;
    int scan;
};

// What a PC keyboard stores for each key, as the readers look the codes up.
constexpr KeyCase kStored[] = {
    {"p", SDLK_p, KMOD_NONE, 'p', 25},
    {"Shift p", SDLK_p, KMOD_LSHIFT, 'P', 25},
    {"Caps p", SDLK_p, KMOD_CAPS, 'P', 25},
    {"Caps Shift p", SDLK_p, KMOD_CAPS | KMOD_RSHIFT, 'p', 25},
    {"q", SDLK_q, KMOD_NONE, 'q', 16},
    {"l", SDLK_l, KMOD_NONE, 'l', 38},
    {"0", SDLK_0, KMOD_NONE, '0', 11},
    {"1", SDLK_1, KMOD_NONE, '1', 2},
    {"9", SDLK_9, KMOD_NONE, '9', 10},
    {"Caps 1 stays a digit", SDLK_1, KMOD_CAPS, '1', 2},
    {"Shift 1", SDLK_1, KMOD_LSHIFT, '!', 2},
    {"Shift slash", SDLK_SLASH, KMOD_LSHIFT, '?', 53},
    {"full stop", SDLK_PERIOD, KMOD_NONE, '.', 52},
    {"Ctrl c", SDLK_c, KMOD_LCTRL, 3, 46},
    {"Enter", SDLK_RETURN, KMOD_NONE, 13, 28},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, 13, 0xE0},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, 27, 1},
    {"Tab", SDLK_TAB, KMOD_NONE, 9, 15},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, 8, 14},
    {"Space", SDLK_SPACE, KMOD_NONE, 32, 57},
    {"F1", SDLK_F1, KMOD_NONE, 0, 59},
    {"F8", SDLK_F8, KMOD_NONE, 0, 66},
    {"F10", SDLK_F10, KMOD_NONE, 0, 68},
    {"F11", SDLK_F11, KMOD_NONE, 0, 133},
    {"F12", SDLK_F12, KMOD_NONE, 0, 134},
    {"Shift F4 keeps its code", SDLK_F4, KMOD_LSHIFT, 0, 62},
    {"Home", SDLK_HOME, KMOD_NONE, 0, 71},
    {"Up", SDLK_UP, KMOD_NONE, 0, 72},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, 0, 73},
    {"Left", SDLK_LEFT, KMOD_NONE, 0, 75},
    {"Right", SDLK_RIGHT, KMOD_NONE, 0, 77},
    {"End", SDLK_END, KMOD_NONE, 0, 79},
    {"Down", SDLK_DOWN, KMOD_NONE, 0, 80},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
    {"Ins", SDLK_INSERT, KMOD_NONE, 0, 82},
    {"Del", SDLK_DELETE, KMOD_NONE, 0, 83},
    {"keypad 7 with Num Lock", SDLK_KP_7, KMOD_NUM, '7', 71},
    {"keypad 7 without Num Lock is Home", SDLK_KP_7, KMOD_NONE, 0, 71},
    {"keypad 0 without Num Lock is Ins", SDLK_KP_0, KMOD_NONE, 0, 82},
    {"keypad minus", SDLK_KP_MINUS, KMOD_NONE, '-', 74},
};

TEST(WindowKeys, StoresWhatAPcKeyboardStores) {
    for (const KeyCase& c : kStored) {
        // No row expects -1, so a field that translate_key leaves unwritten fails; starting at 0
        // would hide that for the function keys.
        KeyStroke s{-1, -1};
        // A refused key ends the test here, so the rows after it are not tried.
        ASSERT_TRUE(translate_key(c.key, c.mod, &s)) << c.name;
        EXPECT_EQ(s.ascii, c.ascii) << c.name;
        EXPECT_EQ(s.scan, c.scan) << c.name;
    }
}

// Ctrl 1 is refused although Ctrl c stores 3, so a modifier alone does not decide the matter.
TEST(WindowKeys, KeysThatStoreNothing) {
    struct Case { const char* name; SDL_Keycode key; Uint16 mod; };
    for (Case c : {Case{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT}, Case{"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE},
                   Case{"Alt p", SDLK_p, KMOD_LALT}, Case{"Ctrl 1", SDLK_1, KMOD_LCTRL},
                   Case{"a key no PC has", SDLK_AUDIOPLAY, KMOD_NONE}}) {
        KeyStroke s{};
        EXPECT_FALSE(translate_key(c.key, c.mod, &s)) << c.name;
    }
}

}  // namespace
}  // namespace armpanel
