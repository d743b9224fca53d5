// Text entry in a text button: cursor, insert and overwrite, a character filter, a length limit.
#include <cstring>

#include "obj3/bounded_copy.h"
#include "obj3/obj3.h"
#include "platform/graphics.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace armpanel {

namespace {

constexpr int kTextCursorColour = 9;  // light blue

// Where the label's text stands and how large it is.
struct Place {
    int x, y, w, h;
};

// The label's text as drawn now, in its own text style.
Place measure(const Text& t) {
    // textwidth and textheight measure in the current style, so the label's own must be set first.
    // Redraw relies on it still being set when it measures the text before the cursor.
    settextstyle(t.c, t.d, t.g);
    const int lar = textwidth(t.s) - t.g / 2 + 1;
    const int alt = textheight(t.s);
    int x = t.xt;
    if (t.j == 1) x = t.xt - lar / 2;
    if (t.j == 2) x = t.xt - lar;
    // The box starts three quarters of the height above yt: height 8 and yt 100 give y 94, and
    // Redraw clears down to 104.
    return {x, t.yt - (3 * alt) / 4, textwidth(t.s), alt};
}

bool accepted(int mode, int key, bool has_stop) {
    const bool digit = key >= '0' && key <= '9';
    switch (mode) {
    case 0: return key >= 32 && key <= 254;
    case 1: return digit;
    case 2: return digit || (key == '.' && !has_stop);
    case 3: return digit || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    case kEntryDosName: return dos_name_char(key);
    default: return false;
    }
}

// Working state of one entry.
struct Entry {
    PulText& b;
    // Length of the text and cursor position, with 0 <= k <= n.
    int n, k;
    Place last;
    bool has_stop;

    void Redraw() {
        Mouse m;
        m.DC();
        setfillstyle(1, b.colf1[2]);
        // Clears the text as last drawn, since the new one may be narrower. The two spare pixels
        // on the left cover the cursor, which stands at x - 1 when k is 0.
        bar(last.x - 2, last.y, last.x + last.w, last.y + (5 * last.h) / 4);
        b.Text::Show(0, 0);
        const Place now = measure(b);
        char head[kTextCapacity + 1];
        copy_bounded(head, static_cast<std::size_t>(k), b.s);
        const int w = textwidth(head);
        const int h = textheight(head);
        setcolor(kTextCursorColour);
        line(now.x + w - 1, now.y + h / 4, now.x + w - 1, now.y + (5 * h) / 4);
        last = now;
        // Mode 2 refuses a second point by this flag, so each change of the text needs a Redraw
        // before the next key is tested.
        has_stop = std::strchr(b.s, '.') != nullptr;
        m.AC();
    }

    // A typed character; true if the text changed.
    bool Type(int key, bool insert, int nc) {
        // At the end there is nothing to overwrite, so the character is added and the limit nc
        // applies. Overwriting elsewhere keeps the length and works even at the limit.
        if (insert || k == n) {
            if (n >= nc) return false;
            // The count includes the closing zero: in "ABC" with k at 1, three bytes move.
            std::memmove(b.s + k + 1, b.s + k, static_cast<std::size_t>(n - k + 1));
            b.s[k] = static_cast<char>(key);
            n++;
            k++;
            return true;
        }
        b.s[k] = static_cast<char>(key);
        k++;
        return true;
    }

    // Removes the character at position at.
    void Remove(int at) {
        std::memmove(b.s + at, b.s + at + 1, static_cast<std::size_t>(n - at));
        n--;
    }
};

}  // namespace

// Edits s in place and returns nothing: Enter or a release of the left button keeps the text, Esc
// brings back the old one.
void PulText::Get(int mode, int nc) {
    if (nc > kTextCapacity) nc = kTextCapacity;
    char saved[kTextCapacity + 1];
    copy_bounded(saved, kTextCapacity, s);
    while (bioskey(1)) bioskey(0);
    Entry e{*this, 0, 0, {}, false};
    e.n = e.k = static_cast<int>(std::strlen(s));
    bool insert = (bioskey(2) & kInsertStateBit) != 0;
    e.last = measure(*this);
    bool was_down = false;
    e.Redraw();
    for (;;) {
        Mouse m;
        m.SM();
        // Only a release after a pass that saw the button down ends the entry. Keys are polled
        // with kbhit so that the mouse is still watched between them.
        if (!m.PSin && was_down) break;
        was_down = m.PSin != 0;
        if (!kbhit()) continue;
        const int key = getch();
        bool redraw = false;
        if (key == kKeyEnter.ascii) break;
        if (key == kKeyEsc.ascii) {
            copy_bounded(s, kTextCapacity, saved);
            break;
        }
        if (key == kKeyBackspace.ascii) {
            if (e.k > 0) {
                e.Remove(e.k - 1);
                e.k--;
                redraw = true;
            }
        } else if (key == 0) {
            // A zero from getch announces an extended key, whose scan code the second call
            // fetches.
            switch (getch()) {
            case kKeyHome.scan: redraw = e.k != 0; e.k = 0; break;
            case kKeyLeft.scan: if (e.k > 0) { e.k--; redraw = true; } break;
            case kKeyRight.scan: if (e.k < e.n) { e.k++; redraw = true; } break;
            case kKeyEnd.scan: redraw = e.k != e.n; e.k = e.n; break;
            case kKeyIns.scan: insert = !insert; break;
            case kKeyDel.scan: if (e.k < e.n) { e.Remove(e.k); redraw = true; } break;
            default: break;
            }
        } else if (accepted(mode, key, e.has_stop)) {
            redraw = e.Type(key, insert, nc);
        }
        if (redraw) e.Redraw();
    }
    // However the entry ended, an emptied text gives way to the one it started with.
    if (s[0] == '\0') copy_bounded(s, kTextCapacity, saved);
    Show();
}

}  // namespace armpanel
