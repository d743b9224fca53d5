// Text entry: the character filters, the length limit, insert and overwrite, the editing keys,
// the ways out, the text cursor and when the field is redrawn.
#include <string>

#include "platform/keyboard.h"
#include "tests/obj3/toolkit_fixture.h"

namespace armpanel {
namespace {

// Each test draws one known field, feeds Get a scripted run of keys or mouse actions, then judges
// the text left in b.s or the pixels left on the screen.
class GetTest : public ToolkitTest {
protected:
    // Shared by field, get and writes: field sets it up afresh, Get edits it, and the tests read
    // its label afterwards.
    PulText b;

    // The field (100, 50)-(200, 80) with a centred label; label row 66.
    void field(const char* text) {
        // Wipes what an earlier case drew, including a text cursor left behind by a run that never
        // returned. Colour 1 also differs from the cursor's colour 9, which the tests search for.
        paint(1);
        b.SetShow(100, 50, 200, 80, 1, 0, 1, text, 1, 1, 0, 0, 0, GreyButtons());
    }

    // Runs Get on the script; the pause first lets the start empty the keyboard.
    // True if Get returned, false if the script ran out while it was still reading.
    bool get(int mode, int nc, const std::string& keys) {
        script("wait 0.01\n" + keys);
        // run_until_script_ends is true when the script ran out first, so the result is negated. A
        // script without Enter, Esc or a click therefore gives false and leaves the field on
        // screen as it looks during editing.
        return !run_until_script_ends([&] { b.Get(mode, nc); });
    }

    // How many frame writes Get made for this script.
    std::uint64_t writes(const char* text, int mode, int nc, const std::string& keys) {
        field(text);
        // Taken after field has drawn, so that only the writes made during Get are counted.
        const std::uint64_t before = frame_generation();
        EXPECT_TRUE(get(mode, nc, keys)) << keys;
        return frame_generation() - before;
    }
};

struct EditCase {
    const char* name;
    const char* text;
    int mode, nc;
    // Insert state of the keyboard before Get starts; true inserts, false overwrites. An Ins among
    // the keys flips it.
    bool insert;
    // Script lines, the last of which must make Get return through Enter or Esc.
    const char* keys;
    const char* result;
};

// A refused character is skipped and typing goes on: in mode 2, "1" followed by 2.3.4 takes 2, the
// stop and 3, drops the second stop and still takes 4, giving "12.34". In overwrite mode "xyzw"
// typed over "abc" replaces three characters and appends w, unless nc is 3, when w is refused.
const EditCase kEdits[] = {
    {"letters and digits up to the limit", "Duvevo1", 3, 8, true, "type xy\nkey Enter", "Duvevo1x"},
    {"mode 3 refuses space, stop, minus", "ab", 3, 8, true, "type c .-d\nkey Enter", "abcd"},
    {"mode 0 takes any printable", "ab", 0, 8, true, "type x .-~\nkey Enter", "abx .-~"},
    {"mode 1 digits only", "7", 1, 8, true, "type 1a.2\nkey Enter", "712"},
    {"mode 2 one full stop", "1", 2, 8, true, "type 2.3.4\nkey Enter", "12.34"},
    {"mode 2 refuses a second stop", "1.5", 2, 8, true, "type .7\nkey Enter", "1.57"},
    {"mode 2 stop again once deleted", "1.5", 2, 8, true, "key Backspace Backspace\ntype .6\nkey Enter", "1.6"},
    {"DOS name mode: what a DOS name allows", "a", kEntryDosName, 24, true,
     "type _-$~!%&'()@^{}+=.,;[]| \"/\\\\*?<>:Z9\nkey Enter", "a_-$~!%&'()@^{}Z9"},  // "#" starts a comment
    {"other modes type nothing but edit", "abc", 5, 8, true, "type xyz\nkey Backspace Enter", "ab"},
    {"overwrite replaces then appends", "abc", 3, 8, false, "key Home\ntype xyzw\nkey Enter", "xyzw"},
    {"overwrite appends only up to nc", "abc", 3, 3, false, "key Home\ntype xyzw\nkey Enter", "xyz"},
    {"insert at the start", "abc", 3, 8, true, "key Home\ntype x\nkey Enter", "xabc"},
    {"insert stops at nc", "abc", 3, 4, true, "key Home\ntype xy\nkey Enter", "xabc"},
    {"Ins switches to insert", "abc", 3, 8, false, "key Ins Home\ntype x\nkey Enter", "xabc"},
    {"Ins switches to overwrite", "abc", 3, 8, true, "key Ins Home\ntype x\nkey Enter", "xbc"},
    {"Backspace before the cursor", "abcd", 3, 8, true, "key Left Left Backspace Enter", "acd"},
    {"Del at the cursor", "abcd", 3, 8, true, "key Home Del Enter", "bcd"},
    {"Del after Left", "abcd", 3, 8, true, "key Left Del Enter", "abc"},
    {"Right moves one place", "abcd", 3, 8, true, "key Home Right\ntype x\nkey Enter", "axbcd"},
    {"End goes to the end", "abcd", 3, 8, true, "key Home End\ntype x\nkey Enter", "abcdx"},
    {"Left stops at the start", "abcd", 3, 8, true, "key Home Left\ntype x\nkey Enter", "xabcd"},
    {"Right stops at the end", "abcd", 3, 8, true, "key Right\ntype x\nkey Enter", "abcdx"},
    {"Esc gives back the old text", "abc", 3, 8, true, "type de\nkey Esc", "abc"},
    {"an emptied field gives back the old text", "ab", 3, 8, true, "key Backspace Backspace Enter", "ab"},
    {"an emptied field through Del too", "ab", 3, 8, true, "key Home Del Del Enter", "ab"},
    {"nc above 24 works as 24", "aaaaaaaaaaaaaaaaaaaaaaa", 0, 30, true, "type xyz\nkey Enter", "aaaaaaaaaaaaaaaaaaaaaaax"},
};

TEST_F(GetTest, EditsTheLabelByTheKeyTable) {
    for (const EditCase& c : kEdits) {
        field(c.text);
        // Set for each case, since an Ins in an earlier one may have left the other state behind.
        keyboard_set_insert(c.insert);
        EXPECT_TRUE(get(c.mode, c.nc, c.keys)) << c.name;
        EXPECT_STREQ(b.s, c.result) << c.name;
    }
}

TEST_F(GetTest, KeysWaitingBeforeTheStartAreDropped) {
    field("Duvevo1");
    // Queued before Get begins. With seven characters and a limit of 8 there is room for the z, so
    // it would show up in the label if it were not dropped.
    push_key('z', 44);
    EXPECT_TRUE(get(3, 8, "key Enter"));
    EXPECT_STREQ(b.s, "Duvevo1");
}

// The scripts go on with "type y" and Enter after the release. Get would return either way, so it
// is the missing y that proves the click ended the entry; the limit of 12 leaves room for it.
TEST_F(GetTest, LeftClickEndsTheEntryAtTheRelease) {
    const struct {
        const char* name;
        unsigned held_at_start;
        const char* keys;
        const char* result;
    } cases[] = {
        {"click anywhere", 0, "type x\nclick 10 10\ntype y\nkey Enter", "Duvevo1x"},
        {"button down at the start", 1, "type x\nrelease\ntype y\nkey Enter", "Duvevo1x"},
        {"right button does not end it", 0, "press right\nrelease right\ntype y\nkey Enter", "Duvevo1y"},
    };
    for (const auto& c : cases) {
        field("Duvevo1");
        // Comes before Get starts, so with 1 the button is already down on entry and the x typed
        // before the release must still be accepted.
        mouse_at(10, 10, c.held_at_start);
        EXPECT_TRUE(get(3, 12, c.keys)) << c.name;
        EXPECT_STREQ(b.s, c.result) << c.name;
    }
}

// The cursor column is the text's left edge plus 8 for each character before it, less 1: 122 + 56
// - 1 = 177 at the end, 121 after Home, 121 + 16 = 137 after two steps right.
TEST_F(GetTest, TextCursorStandsAfterTheCharactersBeforeIt) {
    // "Duvevo1" is 56 wide, lar 57: text from column 122; entry top 66 - 6 = 60, cursor rows 62..70
    const struct {
        const char* keys;
        int column;
    } cases[] = {{"", 177}, {"key Home\n", 121}, {"key Home Right Right\n", 137}};
    for (const auto& c : cases) {
        field("Duvevo1");
        // No key ends the entry, so the script runs out inside Get and the cursor stays on the
        // screen to be measured.
        EXPECT_FALSE(get(3, 8, c.keys));
        std::set<Pixel> line;
        for (int y = 62; y <= 70; y++) line.insert({c.column, y});
        // Comparing the whole set also shows that no second cursor remains at the position it had
        // before the keys.
        EXPECT_EQ(of_colour(9), line) << c.keys;
    }
}

TEST_F(GetTest, ShorterTextLeavesNoTraceOfTheOld) {
    // "Duve" is 32 wide, lar 33: a fresh field of it plus the cursor on column 134 + 32 - 1
    PulText fresh;
    paint(1);
    fresh.SetShow(100, 50, 200, 80, 1, 0, 1, "Duve", 1, 1, 0, 0, 0, GreyButtons());
    // The cursor is drawn by hand here because Show alone does not draw one, while the edited
    // field below is caught with its cursor on.
    setcolor(9);
    line(165, 62, 165, 70);
    const Frame expected = frame_copy();
    field("Duvevo1");
    // Three Backspaces cut the seven characters to "Duve". The narrower text is centred anew, so
    // both ends of the old label have to be cleared.
    EXPECT_FALSE(get(3, 8, "key Backspace Backspace Backspace\n"));
    EXPECT_EQ(changed(frame_copy(), expected), std::set<Pixel>{});
}

// Runs the same script with and without the judged key and compares the frame writes, so the cost
// of starting and ending Get cancels out.
TEST_F(GetTest, KeysThatChangeNothingCauseNoRedraw) {
    const struct {
        const char* before;  // keys that set the scene
        const char* key;     // the key to judge
        int mode, nc;
        bool redraws;
    } cases[] = {
        {"key Home\n", "key Backspace\n", 3, 8, false},
        {"", "key Del\n", 3, 8, false},
        {"", "key Ins\n", 3, 8, false},
        {"", "key Right\n", 3, 8, false},
        {"", "key End\n", 3, 8, false},
        {"key Home\n", "key Left\n", 3, 8, false},
        {"key Home\n", "key Home\n", 3, 8, false},
        {"", "type .\n", 3, 8, false},
        {"", "type x\n", 3, 7, false},  // the text is already at the limit
        {"", "key F1\n", 3, 8, false},
        {"", "key Left\n", 3, 8, true},
        {"key Home\n", "key Del\n", 3, 8, true},
    };
    for (const auto& c : cases) {
        // Both parts end their own lines, so they can be joined: "key Home" then "key Enter",
        // against the same with "key Backspace" in between.
        const std::string base = std::string(c.before) + "key Enter";
        const std::string with = std::string(c.before) + c.key + "key Enter";
        const std::uint64_t without_key = writes("Duvevo1", c.mode, c.nc, base);
        const std::uint64_t with_key = writes("Duvevo1", c.mode, c.nc, with);
        if (c.redraws)
            EXPECT_GT(with_key, without_key) << with;
        else
            EXPECT_EQ(with_key, without_key) << with;
    }
}

TEST_F(GetTest, EndRedrawsTheButtonWithoutTheCursor) {
    field("Duvevo1");
    EXPECT_TRUE(get(3, 8, "key Home Enter"));
    EXPECT_TRUE(of_colour(9).empty());
    // Copied after Get, so it carries the state Get left in the button. Showing it on a clean
    // ground must give the same picture, which has to be saved before the repaint.
    PulText fresh = b;
    const Frame after = frame_copy();
    paint(1);
    fresh.Show();
    EXPECT_EQ(frame_copy(), after);
}

}  // namespace
}  // namespace armpanel
