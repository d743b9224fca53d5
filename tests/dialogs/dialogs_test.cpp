// The save and load dialogs: names, questions, the file list and what reaches the disk.
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

// The last argument of Pose is the time, so 9 and 5 tell the two poses apart in a file or in rec.
// kA also carries 0 and 255, the ends of what an axis byte holds.
const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(128, 128, 128, 128, 128, 128, 5);

// The line must bring its own newline, as the copies are joined with nothing between them.
std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

class SaveDialog : public StoreTest {};

TEST_F(SaveDialog, SavesUnderTheNameShownAtStart) {
    // Both inputs confirm the dialog, by key and by its button, and must leave the same file
    // behind.
    for (const char* input : {"key Enter\n", "click 275 285\n"}) {
        // Without this the second round would meet the file of the first and be asked about
        // overwriting, a question its input does not answer.
        std::filesystem::remove("Duvevo1.men");
        set_sequence({kA, kB});
        // This run gives the dialog no input, so it is left waiting and the lamp can be seen lit.
        // The run below opens it afresh and finishes it.
        ASSERT_TRUE(stops_on([] { Salva(); }));
        EXPECT_NE(save_lamp().sL, 0) << "lamp while open";
        EXPECT_TRUE(completes(input, [] { Salva(); })) << input;
        EXPECT_EQ(file_bytes("Duvevo1.men"), file_of({kA, kB})) << input;
        EXPECT_STREQ(NomeS, "Duvevo1");
        EXPECT_EQ(save_lamp().sL, 0) << input;
    }
}

TEST_F(SaveDialog, AsksBeforeOverwritingAndNoKeepsItOpen) {
    put_file("Duvevo1.men", "old");
    set_sequence({kA});
    // The script ends after the "n" while the dialog still waits, so completes reports false. That
    // is how the test sees that a refusal does not close it.
    EXPECT_FALSE(completes("key Enter\nkey n\n", [] { Salva(); }));
    EXPECT_EQ(file_bytes("Duvevo1.men"), "old");
    EXPECT_TRUE(completes("key Enter\nkey n\nkey Enter\nkey y\n", [] { Salva(); }));
    EXPECT_EQ(file_bytes("Duvevo1.men"), file_of({kA}));
    // Overwriting must leave one file, with no second copy or leftover beside it.
    EXPECT_EQ(folder(), std::vector<std::string>{"Duvevo1.men"});
}

TEST_F(SaveDialog, TabOrAClickEntersANameOfWhatDosNamesAllow) {
    // Seven Backspaces empty the field of "Duvevo1", the name each round starts with.
    const std::string clear = repeat("key Backspace\n", 7);
    struct Case {
        const char* typed;
        const char* saved;  // base name
    };
    // Refused characters are dropped one by one and the entry goes on: "ab.c d9" loses two of its
    // seven and saves as "abcd9", and the last case keeps five of eight.
    const Case cases[] = {
        {"ab.c d9", "abcd9"},  // a full stop or a blank is refused
        {"my_seq-1", "my_seq-1"},
        {"$~!%&'(", "$~!%&'("},  // "#" would start the script's comment
        {")@^{}+=,", ")@^{}"},  // nor "+", "=", ","
    };
    for (const char* start : {"key Tab\n", "click 320 235\n"}) {
        for (const Case& c : cases) {
            set_sequence({kB});
            // the first Enter ends the entry, the second confirms
            EXPECT_TRUE(completes(start + clear + "type " + c.typed + "\nkey Enter\nkey Enter\n", [] { Salva(); }))
                << start << c.typed;
            EXPECT_EQ(folder(), std::vector<std::string>{std::string(c.saved) + ".men"}) << start << c.typed;
            EXPECT_STREQ(NomeS, c.saved);
            // Each round needs an empty folder, or folder() would list two names, and the old
            // seven-letter name, or the Backspaces would no longer match what stands in the field.
            std::filesystem::remove(std::string(c.saved) + ".men");
            std::snprintf(NomeS, sizeof NomeS, "Duvevo1");
        }
    }
}

TEST_F(SaveDialog, EscAndCancelChangeNothing) {
    // The third input edits the name and ends the entry before it cancels, so a name typed but not
    // confirmed must not reach NomeS either.
    for (const char* input : {"key Esc\n", "click 365 285\n", "key Tab\ntype X\nkey Enter\nkey Esc\n"}) {
        set_sequence({kA});
        const Frame before = frame_copy();
        EXPECT_TRUE(completes(input, [] { Salva(); })) << input;
        EXPECT_TRUE(folder().empty()) << input;
        EXPECT_STREQ(NomeS, "Duvevo1");
        EXPECT_EQ(nli, 1);
        EXPECT_EQ(frame_copy(), before) << input;  // the window gone, save lamp out again
    }
}

TEST_F(SaveDialog, AFailedWriteKeepsTheOldName) {
    // Every write now fails, as -1 is the error result, whatever the name or the data.
    file_write = [](int, const void*, std::size_t) -> long { return -1; };
    set_sequence({kA});
    // Tab, "2", end of entry, confirm, then the message
    EXPECT_TRUE(completes("key Tab\ntype 2\nkey Enter\nkey Enter\nkey Enter\n", [] { Salva(); }));
    // The "2" was added to the name in the field, yet NomeS takes a new name only from a save that
    // worked. The script holds no Esc, so the dialog closes by itself once the message is
    // answered.
    EXPECT_STREQ(NomeS, "Duvevo1");
    EXPECT_TRUE(folder().empty());
}

class LoadDialog : public StoreTest {
protected:
    // Files A1, B2 and C3, pose time 1, 2 and 3; their base names in the order listed.
    std::vector<std::string> three_files() {
        // The time in each pose names its file, so rec[0].t shows later which one was loaded. The
        // mixed case of b2.MEN checks that the pattern "*.men" finds either spelling.
        put_file("A1.men", file_of({Pose(10, 10, 10, 128, 128, 10, 1)}));
        put_file("b2.MEN", file_of({Pose(20, 20, 20, 128, 128, 20, 2)}));
        put_file("C3.men", file_of({Pose(30, 30, 30, 128, 128, 30, 3)}));
        std::vector<std::string> names;
        ffblk f{};
        // findfirst and findnext return 0 while there is a match. Taking the names from the search
        // gives them in the spelling it reports, which is what NomeS must equal, and strchr finds
        // a full stop because the pattern demands one.
        for (int done = findfirst("*.men", &f, 0); !done; done = findnext(&f))
            names.push_back(std::string(f.ff_name, std::strchr(f.ff_name, '.')));
        return names;
    }
};

TEST_F(LoadDialog, WithoutSequenceFilesShowsMessageThree) {
    const Frame no_files = message_box(kMsgNoFiles);
    // None of these may count as a sequence file: a directory, names with a character that is not
    // allowed, a base name of eleven letters where DOS takes eight, and another extension.
    std::filesystem::create_directory("DIR.men");
    put_file("a+b.men", file_of({kA}));  // no DOS name holds "+" or a blank
    put_file("a b.men", file_of({kA}));
    put_file("toolongname.men", file_of({kA}));
    put_file("x.txt", file_of({kA}));
    // The dialog lights and puts out its lamp on the screen, so the lamps are drawn first.
    // Otherwise the frames compared below could differ by a lamp alone.
    for (int i = 0; i < kLamps; ++i) L[i].Show();
    EXPECT_EQ(box_shown([] { Carica(); }), no_files);
    EXPECT_NE(load_lamp().sL, 0);
    // box_shown left the dialog at its message with the lamp still lit. It is put out by hand so
    // that the frame kept next shows the resting state.
    load_lamp().Spegni();
    const Frame before = frame_copy();
    EXPECT_TRUE(completes("key Enter\n", [] { Carica(); }));
    EXPECT_EQ(frame_copy(), before);  // no window was left behind
    EXPECT_EQ(load_lamp().sL, 0);
    EXPECT_EQ(nli, 0);
}

TEST_F(LoadDialog, StepsThroughTheListWithoutWrapping) {
    const std::vector<std::string> names = three_files();
    ASSERT_EQ(names.size(), 3u);
    struct Case {
        std::string input;
        std::size_t entry;
    };
    // Each input that runs into an end would load another file if the list wrapped. Four Rights
    // over three entries would come round to entry 1 instead of staying at 2, and Left from entry
    // 0 would go to 2. In the last case three clicks right would return to 0 and the click left
    // reach 2, not 1.
    const Case cases[] = {
        {"key Enter\n", 0},
        {"key Left\nkey Enter\n", 0},
        {repeat("key Right\n", 4) + "key Enter\n", 2},
        {"key Right\nkey Right\nkey Left\nkey Enter\n", 1},
        {repeat("click 385 235\n", 3) + "click 255 235\nclick 275 285\n", 1},
    };
    for (const Case& c : cases) {
        // An empty sequence keeps the question about appending away, which these inputs have no
        // key for.
        nli = 0;
        ASSERT_TRUE(stops_on([] { Carica(); }));
        EXPECT_NE(load_lamp().sL, 0) << "lamp while open";
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        EXPECT_EQ(nli, 1) << c.input;
        EXPECT_EQ(rec[0].t, c.entry + 1) << c.input;
        EXPECT_EQ(NomeS, names[c.entry]) << c.input;
        EXPECT_EQ(load_lamp().sL, 0);
    }
}

TEST_F(LoadDialog, AnArrowPutsTheListNameBackInTheField) {
    const std::vector<std::string> names = three_files();
    struct Case {
        std::string input;
        std::size_t entry;
    };
    // Both cases press the arrow at an end of the list, where the entry cannot change. Left at
    // entry 0 must turn "ZZ" back into the first name, and a click right at entry 2 must drop the
    // added "Q". If the field kept the typed text, no such file would be found.
    const Case cases[] = {
        {"key Tab\nkey Backspace\nkey Backspace\ntype ZZ\nkey Enter\nkey Left\nkey Enter\n", 0},
        {"key Right\nkey Right\nkey Tab\ntype Q\nkey Enter\nclick 385 235\nkey Enter\n", 2},
    };
    for (const Case& c : cases) {
        nli = 0;
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        EXPECT_EQ(rec[0].t, c.entry + 1) << c.input;
        EXPECT_EQ(NomeS, names[c.entry]) << c.input;
    }
}

TEST_F(LoadDialog, NamesThatOnlyCaseTellsApartAreListedOnceEach) {
    put_file("TEST.MEN", file_of({Pose(1, 1, 1, 1, 1, 1, 1)}));
    put_file("test.men", file_of({Pose(2, 2, 2, 2, 2, 2, 2)}));
    put_file("TEST.men", file_of({Pose(3, 3, 3, 3, 3, 3, 3)}));  // told apart only by the extension
    put_file("seq.men", file_of({Pose(4, 4, 4, 4, 4, 4, 4)}));
    struct Case {
        std::string input;
        const char* shown;  // the name in the field, then in NomeS
        int time;           // of the pose of the file loaded
    };
    // The list holds SEQ, TEST and test: two files share the base name TEST and give one entry,
    // which loads TEST.MEN, time 1. A name is shown in capitals unless another differs from it by
    // case alone, as with "test". A typed name takes the file of exactly that spelling first, so
    // "test" loads time 2, while "Test" matches none exactly and gets time 1. The fourth Backspace
    // finds the three letters of SEQ already gone and does nothing.
    const Case cases[] = {
        {"key Enter\n", "SEQ", 4},
        {"key Right\nkey Enter\n", "TEST", 1},
        {"key Right\nkey Right\nkey Enter\n", "test", 2},
        {repeat("key Right\n", 4) + "key Enter\n", "test", 2},  // the last entry
        {"key Tab\n" + repeat("key Backspace\n", 4) + "type test\nkey Enter\nkey Enter\n", "test", 2},
        {"key Tab\n" + repeat("key Backspace\n", 4) + "type Test\nkey Enter\nkey Enter\n", "Test", 1},
    };
    for (const Case& c : cases) {
        nli = 0;
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        ASSERT_EQ(nli, 1) << c.input;
        EXPECT_EQ(rec[0].t, c.time) << c.input;
        EXPECT_STREQ(NomeS, c.shown) << c.input;
    }
}

TEST_F(LoadDialog, AFileWithNoWholePoseKeepsTheDialogOpenAndTheName) {
    put_file("EMPTY.men", "");
    set_sequence({kA});
    const Frame incomplete = message_box(kMsgIncomplete);
    // The "n" answers the question about appending, which comes up because the sequence holds kA.
    // The message appears only after that answer.
    EXPECT_EQ(box_shown([] { Carica(); }, "key Enter\nkey n\n"), incomplete);
    // the message goes, the dialog stays until cancelled
    EXPECT_TRUE(completes("key Enter\nkey n\nkey Enter\nkey Esc\n", [] { Carica(); }));
    // Although "n" chose to replace the sequence, the old pose must survive, so nothing may be
    // cleared before the file has yielded a whole pose.
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(rec[0], kA);
    EXPECT_STREQ(NomeS, "Duvevo1");
}

TEST_F(LoadDialog, AsksToAppendOnlyOnANonEmptySequence) {
    put_file("ONE.men", file_of({kB}));
    struct Case {
        int lines;
        const char* input;
        int nli;
        int at;  // where the file's pose lands
    };
    // With no lines the script has no answer ready, so a question there would leave the dialog
    // waiting and fail the case. With two lines, "y" puts the pose at index 2 and makes three,
    // while "n" puts it at 0 and leaves one.
    const Case cases[] = {
        {0, "key Enter\n", 1, 0},
        {2, "key Enter\nkey y\n", 3, 2},
        {2, "key Enter\nkey n\n", 1, 0},
    };
    for (const Case& c : cases) {
        nli = 0;
        for (int i = 0; i < c.lines; ++i) rec[nli++] = kA;
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        EXPECT_EQ(nli, c.nli) << c.input;
        EXPECT_EQ(rec[c.at], kB) << c.input;
        EXPECT_STREQ(NomeS, "ONE");
    }
}

TEST_F(LoadDialog, NamesNotInTheFolderAreNotFound) {
    put_file("REAL.men", file_of({kB}));
    std::filesystem::create_directory("SUB.men");
    std::filesystem::create_directory("bin");
    put_file("bin/PONLY.men", file_of({kB}));
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (std::filesystem::current_path() / "bin").c_str(), 1);
    // This proves the trap is set: a search along PATH does find PONLY.men in bin, so a dialog
    // that looked there would load it instead of reporting it missing.
    ASSERT_TRUE(searchpath("PONLY.men"));

    const Frame not_found = message_box(kMsgNotFound);
    // The three names fail for different reasons: no such file at all, a file reachable only
    // through PATH, and a directory of that name. The four Backspaces in the script clear "REAL",
    // the one entry listed.
    for (const char* name : {"NOPE", "PONLY", "SUB"}) {
        set_sequence({kA});
        const std::string typed = "key Tab\n" + repeat("key Backspace\n", 4) + "type " + name + "\nkey Enter\nkey Enter\n";
        EXPECT_EQ(box_shown([] { Carica(); }, typed), not_found) << name;
        // the message goes, the dialog stays until cancelled
        EXPECT_TRUE(completes(typed + "key Enter\nkey Esc\n", [] { Carica(); })) << name;
        EXPECT_EQ(nli, 1) << name;
        EXPECT_EQ(rec[0], kA) << name;
        EXPECT_STREQ(NomeS, "Duvevo1");
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // altered PATH.
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(LoadDialog, FindsNamesIgnoringCaseAndListsOnlyTypeableOnes) {
    put_file("Mixed.MEN", file_of({kB}));
    put_file("a+b.men", file_of({kA}));
    put_file("a b.men", file_of({kA}));
    struct Case {
        const char* input;
        const char* name;
    };
    // The two Rights have nowhere to go in a list of one, which shows that the names with "+" and
    // a blank were left out. The typed "mIxEd" matches Mixed.MEN in neither spelling, still loads
    // it, and stays in NomeS as typed.
    const Case cases[] = {
        {"key Enter\n", "MIXED"},  // the only entry of the list, as the search reports it
        {"key Right\nkey Right\nkey Enter\n", "MIXED"},
        {"key Tab\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype mIxEd\n"
         "key Enter\nkey Enter\n",
         "mIxEd"},
    };
    for (const Case& c : cases) {
        nli = 0;
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        EXPECT_EQ(nli, 1) << c.input;
        EXPECT_EQ(rec[0], kB) << c.input;
        EXPECT_STREQ(NomeS, c.name);
    }
}

TEST_F(LoadDialog, ListsAndTakesEveryNameDosAllows) {
    const pos kC = Pose(30, 30, 30, 128, 128, 30, 3);
    put_file("my_seq.MEN", file_of({kA}));
    put_file("A-B.men", file_of({kB}));
    put_file("{$~!#%&}.men", file_of({kC}));  // "#" is listed; typed only in a real window
    put_file("'()@^.men", file_of({kA, kB}));
    struct Case {
        std::string input;
        const char* name;
        std::vector<pos> read;
    };
    // Five Backspaces clear '()@^, the entry the dialog opens on. Four Rights stop at the last of
    // the four entries, index 3.
    const Case cases[] = {
        // the list, in the search's order: '()@^, A-B, MY_SEQ, {$~!#%&}
        {"key Enter\n", "'()@^", {kA, kB}},
        {"key Right\nkey Enter\n", "A-B", {kB}},
        {"key Right\nkey Right\nkey Enter\n", "MY_SEQ", {kA}},
        {"key Right\nkey Right\nkey Right\nkey Right\nkey Enter\n", "{$~!#%&}", {kC}},
        {"key Tab\n" + repeat("key Backspace\n", 5) + "type a-b\nkey Enter\nkey Enter\n", "a-b", {kB}},
        {"key Tab\n" + repeat("key Backspace\n", 5) + "type '()@^\nkey Enter\nkey Enter\n", "'()@^", {kA, kB}},
    };
    for (const Case& c : cases) {
        nli = 0;
        EXPECT_TRUE(completes(c.input, [] { Carica(); })) << c.input;
        // Comparing the whole of rec up to nli checks the number of poses as well, which matters
        // for the one file that holds two.
        EXPECT_EQ(std::vector<pos>(rec, rec + nli), c.read) << c.input;
        EXPECT_STREQ(NomeS, c.name) << c.input;
    }
}

TEST_F(LoadDialog, EscAndCancelChangeNothing) {
    put_file("ONE.men", file_of({kB}));
    for (const char* input : {"key Esc\n", "click 365 285\n"}) {
        set_sequence({kA, kA});
        // The current line is moved off 0 so that a cancelled load which reset it would be
        // noticed.
        lis = 1;
        const Frame before = frame_copy();
        EXPECT_TRUE(completes(input, [] { Carica(); })) << input;
        EXPECT_EQ(nli, 2);
        EXPECT_EQ(lis, 1);
        EXPECT_EQ(rec[0], kA);
        EXPECT_STREQ(NomeS, "Duvevo1");
        EXPECT_EQ(frame_copy(), before) << input;
        EXPECT_EQ(folder(), std::vector<std::string>{"ONE.men"});
    }
}

}  // namespace
}  // namespace armpanel
