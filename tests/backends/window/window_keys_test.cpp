/*
 * Checks the translation of SDL key events into the ascii and scan pair a PC keyboard stores, and
 * then what the program does with such pairs. Fixed tables drive translate_key directly, both for
 * keys that give a code and for keys that give none. A generated list of keys held with Shift,
 * Ctrl or Alt goes further: each translated stroke is pushed into the keyboard buffer and offered
 * in turn to GetKey, GetKey2 and the line editor, which must all ignore it. That last test runs
 * every case on one fixture, so it resets the keyboard and the editor's position as it goes.
 */
#include "backends/window/key_translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

// One key with its modifiers and the pair expected for it. An ascii of 0 means that only the scan
// tells the key apart, and a modifier can change that scan: F4 with Shift gives 87, while Home
// with Shift keeps its plain 71.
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
    {"Shift F4", SDLK_F4, KMOD_LSHIFT, 0, 87},
    {"Ctrl F1", SDLK_F1, KMOD_RCTRL, 0, 94},
    {"Alt F10", SDLK_F10, KMOD_LALT, 0, 113},
    {"Alt wins over Ctrl and Shift", SDLK_F12, KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT, 0, 140},
    {"Ctrl wins over Shift", SDLK_F11, KMOD_LCTRL | KMOD_LSHIFT, 0, 137},
    {"Shift Home is Home", SDLK_HOME, KMOD_LSHIFT, 0, 71},
    {"Ctrl PgUp", SDLK_PAGEUP, KMOD_LCTRL, 0, 132},
    {"Ctrl Left", SDLK_LEFT, KMOD_LCTRL, 0, 115},
    {"Alt Del", SDLK_DELETE, KMOD_RALT, 0, 163},
    {"Alt p", SDLK_p, KMOD_LALT, 0, 25},
    {"Alt 1", SDLK_1, KMOD_LALT, 0, 120},
    {"Alt equals", SDLK_EQUALS, KMOD_LALT, 0, 131},
    {"Ctrl Enter", SDLK_RETURN, KMOD_LCTRL, 10, 28},
    {"Alt Enter", SDLK_RETURN, KMOD_LALT, 0, 28},
    {"Shift Enter is Enter", SDLK_RETURN, KMOD_LSHIFT, 13, 28},
    {"Alt Esc", SDLK_ESCAPE, KMOD_LALT, 0, 1},
    {"Shift Tab", SDLK_TAB, KMOD_LSHIFT, 0, 15},
    {"Ctrl Backspace", SDLK_BACKSPACE, KMOD_LCTRL, 127, 14},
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
        // No expected value is -1, so a field that translate_key leaves unwritten fails the
        // comparison.
        KeyStroke s{-1, -1};
        // A failure here ends the whole test, as the fields compared below would mean nothing.
        ASSERT_TRUE(translate_key(c.key, c.mod, &s)) << c.name;
        EXPECT_EQ(s.ascii, c.ascii) << c.name;
        EXPECT_EQ(s.scan, c.scan) << c.name;
    }
}

// The modifier decides as much as the key does: Ctrl 1 stores nothing, while Alt 1 is in the table
// above with scan 120.
TEST(WindowKeys, KeysThatStoreNothing) {
    struct Case { const char* name; SDL_Keycode key; Uint16 mod; };
    for (Case c : {Case{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT}, Case{"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE},
                   Case{"Alt slash", SDLK_SLASH, KMOD_LALT}, Case{"Ctrl 1", SDLK_1, KMOD_LCTRL},
                   Case{"Ctrl Tab", SDLK_TAB, KMOD_LCTRL}, Case{"Alt keypad plus", SDLK_KP_PLUS, KMOD_LALT},
                   Case{"a key no PC has", SDLK_AUDIOPLAY, KMOD_NONE}}) {
        KeyStroke s{};
        EXPECT_FALSE(translate_key(c.key, c.mod, &s)) << c.name;
    }
}

// Every key a PC keyboard gives a code of its own when Shift, Ctrl or Alt is held with it.
struct ModifiedCase {
    // A std::string, since the names are put together at run time from the modifier and the key.
    std::string name;
    SDL_Keycode key;
    Uint16 mod;
};
// Builds 102 cases: Ctrl and Alt for each of the 25 keys in the table, Shift for the 13 that do
// not keep their plain code under it, Alt Esc, and Alt with 38 letters, digits and signs.
std::vector<ModifiedCase> modified_keys() {
    struct Key { const char* name; SDL_Keycode key; bool shift_keeps; };
    const Key keys[] = {
        {"F1", SDLK_F1, false},   {"F2", SDLK_F2, false},     {"F3", SDLK_F3, false},         {"F4", SDLK_F4, false},
        {"F5", SDLK_F5, false},   {"F6", SDLK_F6, false},     {"F7", SDLK_F7, false},         {"F8", SDLK_F8, false},
        {"F9", SDLK_F9, false},   {"F10", SDLK_F10, false},   {"F11", SDLK_F11, false},       {"F12", SDLK_F12, false},
        {"Home", SDLK_HOME, true}, {"Up", SDLK_UP, true},     {"PgUp", SDLK_PAGEUP, true},    {"Left", SDLK_LEFT, true},
        {"Right", SDLK_RIGHT, true}, {"End", SDLK_END, true}, {"Down", SDLK_DOWN, true},      {"PgDn", SDLK_PAGEDOWN, true},
        {"Ins", SDLK_INSERT, true}, {"Del", SDLK_DELETE, true}, {"Enter", SDLK_RETURN, true}, {"Tab", SDLK_TAB, false},
        {"Backspace", SDLK_BACKSPACE, true},
    };
    std::vector<ModifiedCase> cases;
    for (const Key& k : keys) {
        // With shift_keeps set, Shift gives the same code as the bare key, which the program may
        // well act on, so such a case does not belong in a list of strokes to be ignored.
        if (!k.shift_keeps) cases.push_back({std::string("Shift ") + k.name, k.key, KMOD_LSHIFT});
        cases.push_back({std::string("Ctrl ") + k.name, k.key, KMOD_LCTRL});
        cases.push_back({std::string("Alt ") + k.name, k.key, KMOD_LALT});
    }
    cases.push_back({"Alt Esc", SDLK_ESCAPE, KMOD_LALT});
    // SDL's keycodes for these printable keys equal their ASCII characters, so the cast gives
    // SDLK_a for 'a'. The right Alt is used here and the left one above, which covers both.
    for (const char* c = "abcdefghijklmnopqrstuvwxyz1234567890-="; *c != '\0'; ++c)
        cases.push_back({std::string("Alt ") + *c, static_cast<SDL_Keycode>(*c), KMOD_RALT});
    return cases;
}

class ModifiedKeys : public CoreTest {};

TEST_F(ModifiedKeys, DoNothingOnEitherScreenNorInTheLineEditor) {
    Lines(1);
    for (const ModifiedCase& c : modified_keys()) {
        SCOPED_TRACE(c.name);
        KeyStroke s{};
        // Some generated cases, such as Ctrl Tab, have no code at all and are skipped.
        if (!translate_key(c.key, c.mod, &s)) continue;  // nothing reaches the program
        // Drops whatever the case before may have left waiting, so that a stroke is not blamed on
        // the wrong key.
        keyboard_reset();
        keyboard_push(s.ascii, s.scan);
        EXPECT_EQ(GetKey(), -1) << "control screen";
        keyboard_push(s.ascii, s.scan);
        EXPECT_EQ(GetKey2(), -1) << "edit screen";
        // the line editor stays open with the line as it was until Enter confirms it
        const pos before = rec[0];
        // Set again for each case because its value outlasts a pass of the loop.
        lis = 0;
        keyboard_push(s.ascii, s.scan);
        // The Enter that closes the editor comes 0.1 s after the stroke under test. Modifica must
        // therefore take at least 100,000 us; a shorter time means the stroke itself ended the
        // edit.
        script("wait 0.1\nkey Enter\n");
        const std::int64_t start = now_us();
        Modifica(kLineModify);
        EXPECT_GE(now_us() - start, 100'000) << "the editor closed on the key";
        // Copying the kAxes values into vectors compares their contents, where the bare arrays
        // would be compared by address.
        EXPECT_EQ(std::vector<unsigned char>(rec[0].a, rec[0].a + kAxes),
                  std::vector<unsigned char>(before.a, before.a + kAxes)) << "line editor";
        // Lines(1) ran only once, before the loop, so a key that changed this count would also
        // upset the cases after it.
        EXPECT_EQ(nli, 1);
    }
}

}  // namespace
}  // namespace armpanel
