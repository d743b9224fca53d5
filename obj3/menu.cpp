// Menu::Show and Menu::Attiva: the bar of title buttons and its drop-down lists of entries.
#include "obj3/obj3.h"

#include <memory>
#include <new>

#include "platform/graphics.h"

namespace armpanel {
namespace {

constexpr int kBarLeft = 2;        // first title's left column, and the gap between titles
constexpr int kBarTop = 2;         // title buttons' rows
constexpr int kBarBottom = 24;
constexpr int kTitlePadding = 22;  // title button width beyond its text
constexpr int kBarLastRow = 29;    // below this row, with nothing open, Attiva leaves at once
constexpr int kDropTop = 25;       // drop-down frame's top row
constexpr int kDropShadow = 2;
constexpr int kEntryTop = 29;      // first entry's top row
constexpr int kEntryPitch = 18;    // rows from one entry to the next
constexpr int kEntryHeight = 17;   // rows of an entry button beyond its top row
constexpr int kEntryInset = 4;     // entry buttons' inset from the frame's left edge
constexpr int kLabelInset = 8;     // left-aligned label's start inside its button

// Grey button colours of the titles; flat grey entries that light up red while pressed.
constexpr Palette kTitleColours = kGreyButtonColours;
constexpr Palette kEntryColours{{7, 7, 7, 7, 15, 0, 1, 1, 7, 4, 12, 15, 9, 3, 1, 1}};

// Widths are measured in the small stroked font, whatever font draws the text.
int small_width(const char* s) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    return textwidth(s);
}

// Columns a label takes as drawn in the built-in font, its one-pixel shadow included.
int drawn_width(const char* s) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    return textwidth(s) + 1;
}

// Entries a drop-down shows for a title of `n` entries.
int shown(int n) {
    if (n < 0) return 0;
    return n < kMenuEntriesShown ? n : kMenuEntriesShown;
}

// The open drop-down: its title, frame, entry buttons and the screen saved under it.
struct DropDown {
    int title = -1;  // none open
    Finestra frame{};
    PulText entries[kMenuEntriesShown]{};
    std::unique_ptr<unsigned char[]> under;  // the screen from the frame's top-left corner

    // Puts back the screen under the frame; without a saved area the drop-down stays.
    void Close() {
        if (under) {
            Mouse m;
            m.DC();
            putimage(frame.x1, frame.y1, under.get(), COPY_PUT);
            under.reset();
            m.AC();
        }
        title = -1;
    }

    void Open(const Menu& menu, int t) {
        Mouse m;
        m.DC();
        Close();
        title = t;

        const int n = shown(menu.nm[t]);
        const int x = menu.p[t].x1;
        int lu = 0;
        int drawn = 0;  // right end of the widest label as drawn
        for (int i = 0; i < n; ++i) {
            const int w = small_width(menu.voc[t][i]);
            if (w > lu) lu = w;
            const int r = x + kEntryInset + kLabelInset + drawn_width(menu.voc[t][i]) - 1;
            if (r > drawn) drawn = r;
        }
        frame.Set(x, kDropTop, x + lu + 30, n * kEntryPitch + 32, 1, kDropShadow, 1, 0, 15, 7, 8);

        // The saved area takes in labels that run past the frame, so closing leaves none behind.
        const int x2 = drawn > frame.x2 + frame.omb ? drawn : frame.x2 + frame.omb;
        const int y2 = frame.y2 + frame.omb;
        const unsigned size = imagesize(frame.x1, frame.y1, x2, y2);  // 0: too large to save
        if (size > 0) under.reset(new (std::nothrow) unsigned char[size]);
        if (under) getimage(frame.x1, frame.y1, x2, y2, under.get());

        frame.Show();
        m.AC();

        for (int i = 0; i < n; ++i) {
            const int top = kEntryTop + kEntryPitch * i;
            entries[i].SetShow(x + kEntryInset, top, x + lu + 26, top + kEntryHeight, 0, 0, 1, menu.voc[t][i],
                               0, 1, HORIZ_DIR, DEFAULT_FONT, 0, kEntryColours);
        }
    }
};

}  // namespace

void Menu::Show() {
    for (int i = 0; i < nt && i < kMenuTitles; ++i) {
        const int x = i == 0 ? kBarLeft : p[i - 1].x2 + kBarLeft;
        const int w = small_width(tit[i]);
        p[i].SetShow(x, kBarTop, x + w + kTitlePadding, kBarBottom, 1, 0, 1, tit[i], 1, 1, HORIZ_DIR,
                     DEFAULT_FONT, 0, kTitleColours);
    }
}

int Menu::Attiva() {
    if (nt <= 0) return 0;  // an empty bar offers nothing to choose
    const int titles = nt < kMenuTitles ? nt : kMenuTitles;
    Mouse m;
    DropDown drop;
    bool was_down = false;
    for (;;) {
        m.SM();
        if (drop.title < 0 && m.Ym > kBarLastRow) return 0;

        const int t = SceltaT(titles, p, 0);
        if (t >= 0) {
            // The remembered button stays down after closing, so the next pass ends the menu.
            if (t == drop.title) {
                drop.Close();
            } else {
                drop.Open(*this, t);
                was_down = false;
            }
            continue;
        }

        if (drop.title >= 0) {
            const int j = SceltaT(shown(nm[drop.title]), drop.entries, 0);
            if (j >= 0) {
                int k = j + 1;
                for (int i = 0; i < drop.title; ++i) k += nm[i];
                drop.Close();
                return k;
            }
        }

        // A click that hit no title and no entry.
        if (!m.PSin && was_down) {
            drop.Close();
            return 0;
        }
        was_down = m.PSin != 0;
    }
}

}  // namespace armpanel
