// The keyboard readers of both screens: at most one key a pass, as an action code.
#include <cstddef>

#include "core/actions.h"
#include "core/core.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace armpanel {

namespace {

// Turns at most one waiting keystroke into an action code for the dispatcher. GetKey and GetKey2
// each hand read_key their screen's pair of tables, one for plain codes and one for scan codes,
// and lookup finds the action. Nothing here waits for a key: with none typed, or one the tables
// lack, the result is kActNone, which the main loop skips.
struct KeyCode {
    int key;   // plain key code, or scan code of an extended key
    int code;  // action code
};

template <std::size_t N>
int lookup(const KeyCode (&table)[N], int key) {
    for (const KeyCode& k : table)
        if (k.key == key) return k.code;
    return kActNone;
}

// The match is exact, so a letter needs an entry for each case: 'P' and 'p' both stand for
// jog_down(0).
constexpr KeyCode kControlPlain[] = {
    {'0', jog_up(0)},   {'P', jog_down(0)}, {'p', jog_down(0)}, {'1', jog_up(1)},   {'Q', jog_down(1)},
    {'q', jog_down(1)}, {'2', jog_up(2)},   {'W', jog_down(2)}, {'w', jog_down(2)}, {'3', jog_up(3)},
    {'E', jog_down(3)}, {'e', jog_down(3)}, {'4', jog_up(4)},   {'R', jog_down(4)}, {'r', jog_down(4)},
    {'5', jog_up(5)},   {'T', jog_down(5)}, {'t', jog_down(5)},
    {'8', kActTogetherUp},      {'I', kActTogetherDown},   {'i', kActTogetherDown},
    {'9', kActApartUp},         {'O', kActApartDown},      {'o', kActApartDown},
    {'H', kActStepUp},          {'h', kActStepUp},         {'L', kActStepDown},     {'l', kActStepDown},
    {'K', kActTimeUp},          {'k', kActTimeUp},         {'J', kActTimeDown},     {'j', kActTimeDown},
    {kKeyEnter.ascii, kActRecordLine}, {kKeyEsc.ascii, kActExit}, {kKeySpace.ascii, kActMouseShape},
};

constexpr KeyCode kControlExtended[] = {
    {kKeyF1.scan, kActOpenLoop},        {kKeyF2.scan, kActClosedLoop},     {kKeyF3.scan, kActSimulatorDrives},
    {kKeyF4.scan, kActRecordPanel},     {kKeyF5.scan, kActRecordSimulator}, {kKeyF6.scan, kActRecordFeedback},
    {kKeyF7.scan, kActControlScreen},   {kKeyF8.scan, kActEditScreen},     {kKeyF9.scan, kActPause},
    {kKeyF10.scan, kActReset},          {kKeyF11.scan, kActStartRecording}, {kKeyF12.scan, kActStopRecording},
};

constexpr KeyCode kEditPlain[] = {
    {kKeyEnter.ascii, kActEditLine},
    {kKeyBackspace.ascii, kActAppendLine},
    {kKeyEsc.ascii, kActEditExit},
    {kKeySpace.ascii, kActMouseShape},
};

// Scan codes stay apart from plain codes because the numbers overlap: 72 is 'H' as a plain code
// and the Up arrow as a scan code.
constexpr KeyCode kEditExtended[] = {
    {kKeyF1.scan, kActPlayOnce},      {kKeyF2.scan, kActPlayLoop},          {kKeyF3.scan, kActPlayStop},
    {kKeyF4.scan, kActNewSequence},   {kKeyF5.scan, kActLoad},              {kKeyF6.scan, kActSave},
    {kKeyF7.scan, kActEditControlScreen}, {kKeyF8.scan, kActEditEditScreen}, {kKeyF9.scan, kActEditPause},
    {kKeyHome.scan, kActFirstLine},   {kKeyUp.scan, kActLineUp},            {kKeyPgUp.scan, kActPageUp},
    {kKeyEnd.scan, kActLastLine},     {kKeyDown.scan, kActLineDown},        {kKeyPgDn.scan, kActPageDown},
    {kKeyIns.scan, kActInsertLine},   {kKeyDel.scan, kActDeleteLine},
};

// One key (an extended one with its scan code), then every key typed ahead is dropped.
template <std::size_t NP, std::size_t NE>
int read_key(const KeyCode (&plain)[NP], const KeyCode (&extended)[NE]) {
    // getch blocks on an empty buffer, so kbhit is asked first to keep the main loop running.
    if (!kbhit()) return kActNone;
    const int c = getch();
    // A first code of 0 announces an extended key, so the second getch fetches its scan code; this
    // comes before the drain, which would otherwise swallow that code.
    const int code = c == 0 ? lookup(extended, getch()) : lookup(plain, c);
    while (kbhit()) getch();
    return code;
}

}  // namespace

int GetKey() { return read_key(kControlPlain, kControlExtended); }

int GetKey2() { return read_key(kEditPlain, kEditExtended); }

}  // namespace armpanel
