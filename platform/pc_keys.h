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

}  // namespace armpanel
