// The keyboard readers of both screens: at most one key a pass, as an action code.
#include <cstddef>

#include "core/core.h"
#include "platform/keyboard.h"

namespace armpanel {

namespace {

struct KeyCode {
    int key;   // plain key code, or scan code of an extended key
    int code;  // action code
};

template <std::size_t N>
int Lookup(const KeyCode (&table)[N], int key) {
    for (const KeyCode& k : table)
        if (k.key == key) return k.code;
    return -1;
}

constexpr KeyCode kControlPlain[] = {
    {'0', 1},  {'P', 0},  {'p', 0},  {'1', 3},  {'Q', 2},  {'q', 2},  {'2', 5},  {'W', 4},
    {'w', 4},  {'3', 7},  {'E', 6},  {'e', 6},  {'4', 9},  {'R', 8},  {'r', 8},  {'5', 11},
    {'T', 10}, {'t', 10}, {'8', 13}, {'I', 12}, {'i', 12}, {'9', 15}, {'O', 14}, {'o', 14},
    {'H', 17}, {'h', 17}, {'L', 16}, {'l', 16}, {'K', 19}, {'k', 19}, {'J', 18}, {'j', 18},
    {13, 22},  {27, 24},  {' ', -2},
};

constexpr KeyCode kControlExtended[] = {
    {59, 31}, {60, 32}, {61, 33}, {62, 25}, {63, 26},  {64, 27},
    {65, 28}, {66, 29}, {67, 30}, {68, 23}, {133, 20}, {134, 21},
};

constexpr KeyCode kEditPlain[] = {
    {13, 43}, {8, 46}, {27, 47}, {' ', -2},
};

constexpr KeyCode kEditExtended[] = {
    {59, 34}, {60, 35}, {61, 36}, {62, 48}, {63, 49}, {64, 50}, {65, 51}, {66, 52}, {67, 53},
    {71, 37}, {72, 39}, {73, 38}, {79, 40}, {80, 42}, {81, 41}, {82, 45}, {83, 44},
};

// One key (an extended one with its scan code), then every key typed ahead is dropped.
template <std::size_t NP, std::size_t NE>
int ReadKey(const KeyCode (&plain)[NP], const KeyCode (&extended)[NE]) {
    if (!kbhit()) return -1;
    const int c = getch();
    const int code = c == 0 ? Lookup(extended, getch()) : Lookup(plain, c);
    while (kbhit()) getch();
    return code;
}

}  // namespace

int GetKey() { return ReadKey(kControlPlain, kControlExtended); }

int GetKey2() { return ReadKey(kEditPlain, kEditExtended); }

}  // namespace armpanel
