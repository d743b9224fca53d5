// Question and message boxes: their texts, the answers keys and clicks give, the screen restored.
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

// Opens question and message boxes under scripted input and compares what is drawn, answered and
// left behind. Appearance is checked against a window and captions drawn separately, pixel by
// pixel. Behaviour is checked by whether the call returns before the script runs out, and by the
// answer it gives. The last test paints a pattern first and expects it back after the box closes.
class Boxes : public StoreTest {
protected:
    // Stripes of every colour over the whole screen, so that a restore shows in any pixel.
    static void stripes() {
        for (int x = 0; x < kScreenWidth; x += 7) {
            setfillstyle(1, (x / 7) % kColours);
            bar(x, 0, x + 6, kScreenHeight - 1);
        }
        // The vertical stripes look the same in every row, so a background put back at the wrong
        // height would go unnoticed. These bands, five rows tall and 23 apart, cross the area
        // where the boxes open and make a vertical shift visible.
        for (int y = 150; y < 340; y += 23) {
            setfillstyle(1, (y / 23) % kColours);
            bar(0, y, kScreenWidth - 1, y + 4);
        }
    }
    // Which pixels of the box hold the caption colour.
    static std::vector<bool> caption_pixels(const Frame& f) {
        std::vector<bool> out;
        // 14 is the colour the reference captions are drawn in below. Comparing that colour alone
        // leaves out the buttons, which the reference drawing does not have.
        for (std::uint8_t c : box_area(f)) out.push_back(c == 14);
        return out;
    }
};

TEST_F(Boxes, ShowTheTextsOfTheirCode) {
    struct Case {
        bool question;
        int code;
        const char* title;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {true, 0, "Save", "File already exists", "Overwrite ?"},
        {true, 1, "Exit", "Do you really", "Want to quit ?"},
        {true, 2, "New", "Do you really", "Want to delete ?"},
        {true, 3, "Load", "Append the file at", "end of sequence ?"},
        {true, 4, "Reset", "Do you really", "Want to reset ?"},
        {false, 0, "Load", "File not found", ""},
        {false, 1, "Save", "No lines to save", ""},
        {false, 2, "Memory", "Memory is full", ""},
        {false, 3, "Load", "No saved files", "were found"},
        {false, 4, "Load", "File is incomplete", ""},
        {false, 5, "Save", "Write failed", ""},
    };
    for (const Case& c : cases) {
        frame_reset();
        // The cast discards the answer because both branches of the conditional must have type
        // void.
        const Frame shown = *stops_on([&c] { c.question ? (void)Domanda(c.code) : Messaggio(c.code); });

        // the same window, title and captions drawn on their own
        frame_reset();
        Window w{};
        w.Apri(220, 160, 420, 320, c.title);
        const Frame window = frame_copy();
        Text t{};
        t.SetShow(320, 210, c.line1, 1, 1, 0, 0, 14, 0, 1, 1);
        t.SetShow(320, 235, c.line2, 1, 1, 0, 0, 14, 0, 1, 1);
        const Frame captions = frame_copy();

        const char* kind = c.question ? "question " : "message ";
        const std::vector<bool> expected = caption_pixels(captions);
        // Two empty masks would compare equal, so the reference must hold some caption pixels
        // before the comparison means anything.
        ASSERT_NE(std::count(expected.begin(), expected.end(), true), 0) << kind << c.code;
        EXPECT_EQ(caption_pixels(shown), expected) << kind << c.code;
        // The compared area starts 7 pixels inside the window's left, top and right edges (220 +
        // 7, 160 + 7, 420 - 7). Here every colour counts, not just the caption colour.
        for (int y = 167; y <= 187; ++y)  // the title bar
            for (int x = 227; x <= 413; ++x)
                ASSERT_EQ(shown[pixel_index(x, y)], window[pixel_index(x, y)])
                    << kind << c.code << " title at " << x << "," << y;
        w.Chiudi();
    }
}

TEST_F(Boxes, QuestionsAnswerByKeyAndClick) {
    struct Case {
        const char* input;
        int answer;
    };
    const Case cases[] = {
        {"key Enter\n", 1},
        {"key Esc\n", 0},
        {"key y\n", 1},
        {"key Y\n", 1},
        {"key n\n", 0},
        {"key N\n", 0},
        {"key x\nkey F6\nkey Space\nkey 1\nkey y\n", 1},  // other keys are dropped
        {"click 275 285\n", 1},
        {"click 365 285\n", 0},
    };
    for (const Case& c : cases) {
        // -1 is neither answer, so a box that never returned cannot pass for a "no".
        int answer = -1;
        EXPECT_TRUE(completes(c.input, [&answer] { answer = Domanda(kAskOverwrite); })) << c.input;
        EXPECT_EQ(answer, c.answer) << c.input;
        // Dropped keys must be consumed as well, or they would reach whatever reads the keyboard
        // after the box.
        EXPECT_TRUE(keyboard_empty()) << c.input;
    }
}

TEST_F(Boxes, StayOpenWithoutAnAnswer) {
    // In each of these the script runs out while the box is still waiting, which completes reports
    // as false.
    const char* const inputs[] = {
        "key x\n",
        "key F1\n",
        "move 275 285\npress\nmove 100 100\nrelease\n",  // pressed on "Yes", let go elsewhere
        "move 330 200\nclick 330 200\n",                 // on the window, off the buttons
        "move 275 285\npress right\nrelease right\n",     // only the left button answers
    };
    for (const char* input : inputs)
        EXPECT_FALSE(completes(input, [] { Domanda(kAskExit); })) << input;
}

TEST_F(Boxes, MessagesCloseOnEnterEscAndContinue) {
    struct Case {
        const char* input;
        bool closes;
    };
    // A message has no yes or no, so y and n are ignored: after them Enter still closes the box,
    // and y by itself leaves it open. A press on the button counts only if the release is on it
    // too.
    const Case cases[] = {
        {"key Enter\n", true},
        {"key Esc\n", true},
        {"click 320 285\n", true},
        {"key y\nkey n\nkey Enter\n", true},
        {"key y\n", false},
        {"move 320 285\npress\nmove 320 200\nrelease\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completes(c.input, [] { Messaggio(kMsgNoFiles); }), c.closes) << c.input;
}

TEST_F(Boxes, LeaveTheScreenAsItWas) {
    stripes();
    const Frame before = frame_copy();
    ASSERT_TRUE(completes("key y\n", [] { Domanda(kAskReset); }));
    EXPECT_EQ(frame_copy(), before);
    // The pointer is moved over the open box before the click, so the background must come back
    // intact with the mouse in use as well.
    ASSERT_TRUE(completes("move 240 270\nclick 320 285\n", [] { Messaggio(kMsgMemoryFull); }));
    EXPECT_EQ(frame_copy(), before);
}

}  // namespace
}  // namespace armpanel
