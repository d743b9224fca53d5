// The codes a US PC keyboard stores for a key stroke: its ascii code (0 for an extended key) and
// its scan code. Every reader, back end and script names keys through this header.
#pragma once
#include <string_view>

namespace armpanel {

// A key that is not a printable character, by the name replay scripts give it.
struct NamedKey {
    std::string_view name;
    int ascii;  // 0: an extended key, read as 0 then the scan code
    int scan;
};

inline constexpr NamedKey kKeyEnter{"Enter", 13, 28};
inline constexpr NamedKey kKeyEsc{"Esc", 27, 1};
inline constexpr NamedKey kKeyTab{"Tab", 9, 15};
inline constexpr NamedKey kKeyBackspace{"Backspace", 8, 14};
inline constexpr NamedKey kKeySpace{"Space", ' ', 57};
inline constexpr NamedKey kKeyF1{"F1", 0, 59};
inline constexpr NamedKey kKeyF2{"F2", 0, 60};
inline constexpr NamedKey kKeyF3{"F3", 0, 61};
inline constexpr NamedKey kKeyF4{"F4", 0, 62};
inline constexpr NamedKey kKeyF5{"F5", 0, 63};
inline constexpr NamedKey kKeyF6{"F6", 0, 64};
inline constexpr NamedKey kKeyF7{"F7", 0, 65};
inline constexpr NamedKey kKeyF8{"F8", 0, 66};
inline constexpr NamedKey kKeyF9{"F9", 0, 67};
inline constexpr NamedKey kKeyF10{"F10", 0, 68};
inline constexpr NamedKey kKeyF11{"F11", 0, 133};
inline constexpr NamedKey kKeyF12{"F12", 0, 134};
inline constexpr NamedKey kKeyHome{"Home", 0, 71};
inline constexpr NamedKey kKeyUp{"Up", 0, 72};
inline constexpr NamedKey kKeyPgUp{"PgUp", 0, 73};
inline constexpr NamedKey kKeyLeft{"Left", 0, 75};
inline constexpr NamedKey kKeyRight{"Right", 0, 77};
inline constexpr NamedKey kKeyEnd{"End", 0, 79};
inline constexpr NamedKey kKeyDown{"Down", 0, 80};
inline constexpr NamedKey kKeyPgDn{"PgDn", 0, 81};
inline constexpr NamedKey kKeyIns{"Ins", 0, 82};
inline constexpr NamedKey kKeyDel{"Del", 0, 83};

// Every named key, as replay scripts look them up by name.
inline constexpr NamedKey kNamedKeys[] = {
    kKeyEnter, kKeyEsc, kKeyTab, kKeyBackspace, kKeySpace, kKeyF1,   kKeyF2,   kKeyF3,  kKeyF4,
    kKeyF5,    kKeyF6,  kKeyF7,  kKeyF8,        kKeyF9,    kKeyF10,  kKeyF11,  kKeyF12, kKeyHome,
    kKeyUp,    kKeyPgUp, kKeyLeft, kKeyRight,   kKeyEnd,   kKeyDown, kKeyPgDn, kKeyIns, kKeyDel,
};

// What a named key stores with Shift, Ctrl or Alt held (Alt counts before Ctrl, Ctrl before
// Shift). Function and cursor keys get codes of their own, which no reader's table holds.
struct KeyCode {
    int ascii;  // -1: the keyboard stores nothing
    int scan;
};
inline constexpr KeyCode kNoKey{-1, 0};
struct ModifiedKey {
    int scan;  // the key's own scan code
    KeyCode shift, ctrl, alt;
};
inline constexpr ModifiedKey kModifiedKeys[] = {
    {kKeyF1.scan, {0, 84}, {0, 94}, {0, 104}},    {kKeyF2.scan, {0, 85}, {0, 95}, {0, 105}},
    {kKeyF3.scan, {0, 86}, {0, 96}, {0, 106}},    {kKeyF4.scan, {0, 87}, {0, 97}, {0, 107}},
    {kKeyF5.scan, {0, 88}, {0, 98}, {0, 108}},    {kKeyF6.scan, {0, 89}, {0, 99}, {0, 109}},
    {kKeyF7.scan, {0, 90}, {0, 100}, {0, 110}},   {kKeyF8.scan, {0, 91}, {0, 101}, {0, 111}},
    {kKeyF9.scan, {0, 92}, {0, 102}, {0, 112}},   {kKeyF10.scan, {0, 93}, {0, 103}, {0, 113}},
    {kKeyF11.scan, {0, 135}, {0, 137}, {0, 139}}, {kKeyF12.scan, {0, 136}, {0, 138}, {0, 140}},
    // Shift leaves the cursor keys as they are
    {kKeyHome.scan, {0, 71}, {0, 119}, {0, 151}}, {kKeyUp.scan, {0, 72}, {0, 141}, {0, 152}},
    {kKeyPgUp.scan, {0, 73}, {0, 132}, {0, 153}}, {kKeyLeft.scan, {0, 75}, {0, 115}, {0, 155}},
    {kKeyRight.scan, {0, 77}, {0, 116}, {0, 157}}, {kKeyEnd.scan, {0, 79}, {0, 117}, {0, 159}},
    {kKeyDown.scan, {0, 80}, {0, 145}, {0, 160}}, {kKeyPgDn.scan, {0, 81}, {0, 118}, {0, 161}},
    {kKeyIns.scan, {0, 82}, {0, 146}, {0, 162}},  {kKeyDel.scan, {0, 83}, {0, 147}, {0, 163}},
    {kKeyEnter.scan, {13, 28}, {10, 28}, {0, 28}}, {kKeyEsc.scan, {27, 1}, {27, 1}, {0, 1}},
    {kKeyTab.scan, {0, 15}, kNoKey, {0, 165}},    {kKeyBackspace.scan, {8, 14}, {127, 14}, {0, 14}},
    {kKeySpace.scan, {' ', 57}, {' ', 57}, {' ', 57}},
};
// Alt with a key of the top row stores 0 and 120 onwards in this order; Alt with a letter stores
// 0 and the letter's scan code.
inline constexpr char kAltTopRow[] = "1234567890-=";
constexpr int kAltTopRowFirstScan = 120;

// The printable keys: the key's own character, its shifted one, its scan code.
struct PrintableKey {
    char plain;
    char shifted;
    int scan;
};

inline constexpr PrintableKey kPrintableKeys[] = {
    {'1', '!', 2},   {'2', '@', 3},   {'3', '#', 4},   {'4', '$', 5},   {'5', '%', 6},
    {'6', '^', 7},   {'7', '&', 8},   {'8', '*', 9},   {'9', '(', 10},  {'0', ')', 11},
    {'-', '_', 12},  {'=', '+', 13},  {'q', 'Q', 16},  {'w', 'W', 17},  {'e', 'E', 18},
    {'r', 'R', 19},  {'t', 'T', 20},  {'y', 'Y', 21},  {'u', 'U', 22},  {'i', 'I', 23},
    {'o', 'O', 24},  {'p', 'P', 25},  {'[', '{', 26},  {']', '}', 27},  {'a', 'A', 30},
    {'s', 'S', 31},  {'d', 'D', 32},  {'f', 'F', 33},  {'g', 'G', 34},  {'h', 'H', 35},
    {'j', 'J', 36},  {'k', 'K', 37},  {'l', 'L', 38},  {';', ':', 39},  {'\'', '"', 40},
    {'`', '~', 41},  {'\\', '|', 43}, {'z', 'Z', 44},  {'x', 'X', 45},  {'c', 'C', 46},
    {'v', 'V', 47},  {'b', 'B', 48},  {'n', 'N', 49},  {'m', 'M', 50},  {',', '<', 51},
    {'.', '>', 52},  {'/', '?', 53},  {' ', ' ', kKeySpace.scan},
};

// The stroke that types character c, or kNoKey when no printable key makes it.
constexpr KeyCode printable_stroke(char c) {
    for (const PrintableKey& k : kPrintableKeys)
        if (c == k.plain || c == k.shifted) return {static_cast<unsigned char>(c), k.scan};
    return kNoKey;
}

}  // namespace armpanel
