// Quitting with lines not saved since the last save or load: they are kept in a file the Load
// dialog lists, under the first free name, and stderr says so.
#include <cstdio>
#include <string>

#include "core/core.h"
#include "platform/way_out.h"
#include "store/sequence_name.h"
#include "store/sequence_text.h"
#include "store/unsaved_sequence.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(128, 128, 128, 128, 128, 128, 5);

// Stands in for stderr. It is a global because keep_into_said, the way-out step, takes no
// arguments and has to find its stream by itself.
std::FILE* said = nullptr;
void keep_into_said() { keep_unsaved_lines(said); }

class KeepUnsaved : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        said = std::tmpfile();
        mark_sequence_saved(nullptr, 0);  // as at start: nothing saved or loaded yet
    }
    void TearDown() override {
        remove_way_out_step(keep_into_said);
        std::fclose(said);
        StoreTest::TearDown();
    }

    // Quits through the exit question answered yes, as Esc then Enter does; what stderr got.
    std::string quit() {
        add_way_out_step(keep_into_said);
        script("key Enter\n");
        EXPECT_EQ(run_until_exit([] { Uscita(); }), 0);
        std::rewind(said);
        std::string text;
        for (int c; (c = std::fgetc(said)) != EOF;) text += static_cast<char>(c);
        std::fclose(said);
        said = std::tmpfile();
        return text;
    }
};

TEST_F(KeepUnsaved, NamesAreFreeOnesTheLoadDialogLists) {
    struct Case {
        int i;
        const char* name;
    };
    // The part before .men stays within eight characters, so the word gives up a letter for each
    // digit past the first: UNSAVED1, UNSAVE10, UNSAV999. The last row also fixes kUnsavedNames at
    // 1000.
    const Case cases[] = {{0, "UNSAVED.men"},  {1, "UNSAVED1.men"},  {9, "UNSAVED9.men"},
                          {10, "UNSAVE10.men"}, {99, "UNSAVE99.men"}, {kUnsavedNames - 1, "UNSAV999.men"}};
    for (const Case& c : cases) {
        EXPECT_EQ(unsaved_file_name(c.i), c.name);
        EXPECT_TRUE(typeable_name(c.name)) << c.name;
    }
}

TEST_F(KeepUnsaved, QuittingKeepsWhatWasNotSavedSinceTheLastSaveOrLoad) {
    enum Step { save, load, append, change, change_back };
    struct Case {
        const char* what;
        std::vector<Step> steps;  // what the user did before quitting, with the sequence {kA, kB}
        bool kept;
    };
    const Case cases[] = {
        {"recorded, never saved", {}, true},
        {"saved", {save}, false},
        {"saved, then changed", {save, change}, true},
        {"loaded in place of the sequence", {load}, false},
        {"loaded, then appended to itself", {load, append}, true},
        {"loaded, changed, changed back", {load, change, change_back}, false},
    };
    for (const Case& c : cases) {
        // The cases share one folder. A file kept by an earlier case would leave UNSAVED.men
        // taken, and the lines would go to UNSAVED1.men instead.
        std::filesystem::remove("UNSAVED.men");
        std::filesystem::remove("Duvevo1.men");
        // Forgets the save or load of the case before. The sequence set next is the same {kA, kB},
        // so an old mark would still match it.
        mark_sequence_saved(nullptr, 0);
        set_sequence({kA, kB});
        for (Step step : c.steps) {
            switch (step) {
            case save: ASSERT_TRUE(completes("key Enter\n", [] { Salva(); })); break;
            case load:
                put_file("Duvevo1.men", file_of({kA, kB}));
                // Emptied first, so that the file takes the place of the sequence and Enter is the
                // whole script. The append step finds lines there and has to answer y as well.
                nli = 0;
                ASSERT_TRUE(completes("key Enter\n", [] { Carica(); }));
                break;
            case append: ASSERT_TRUE(completes("key Enter\nkey y\n", [] { Carica(); })); break;
            case change: rec[1].t = 6; break;
            // With the old value back the lines equal the loaded ones, and nothing is expected to
            // be kept: what counts is the content, not that a change was made.
            case change_back: rec[1].t = kB.t; break;
            }
        }
        const int lines = nli;
        const std::string err = quit();
        if (!c.kept) {
            EXPECT_FALSE(std::filesystem::exists("UNSAVED.men")) << c.what;
            EXPECT_EQ(err, "") << c.what;
            continue;
        }
        EXPECT_EQ(file_bytes("UNSAVED.men"), sequence_file_text(rec, lines)) << c.what;
        EXPECT_EQ(err, "armpanel: the sequence was not saved; its " + std::to_string(lines) +
                           " lines are kept in UNSAVED.men (Load lists it)\n")
            << c.what;
    }
}

TEST_F(KeepUnsaved, AnEmptySequenceOrANoLeavesNothing) {
    nli = 0;
    EXPECT_EQ(quit(), "");
    set_sequence({kA});
    add_way_out_step(keep_into_said);
    // The step is registered here too, so the empty folder shows that answering no does not run
    // it.
    EXPECT_TRUE(completes("key n\n", [] { Uscita(); }));  // the question answered no: the program goes on
    EXPECT_TRUE(folder().empty());
}

TEST_F(KeepUnsaved, TheFileTakesTheFirstFreeNameAndTheLoadDialogListsIt) {
    put_file("UNSAVED.men", "old");
    put_file("unsaved1.men", "old");               // taken in any case
    std::filesystem::create_directory("UNSAVED2.men");  // not a file, still taken
    set_sequence({kA});
    // UNSAVED, unsaved1 and UNSAVED2 are all taken, so the fourth name is used. A single line also
    // takes the singular wording.
    EXPECT_EQ(quit(), "armpanel: the sequence was not saved; its 1 line is kept in UNSAVED3.men (Load lists it)\n");
    EXPECT_EQ(file_bytes("UNSAVED.men"), "old");
    EXPECT_EQ(file_bytes("unsaved1.men"), "old");
    EXPECT_EQ(file_bytes("UNSAVED3.men"), file_of({kA}));

    std::filesystem::remove("UNSAVED.men");
    std::filesystem::remove("unsaved1.men");
    nli = 0;
    // The directory UNSAVED2.men is still there, so this also requires that the dialog leaves
    // directories out: a lone Enter has to land on UNSAVED3.
    EXPECT_TRUE(completes("key Enter\n", [] { Carica(); }));  // the list's only file
    EXPECT_STREQ(NomeS, "UNSAVED3");
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(rec[0], kA);
}

TEST_F(KeepUnsaved, AWriteThatFailsIsSaid) {
    // With each write failing, no lines can reach the disk, and the empty folder checked below
    // means that no empty or partial file is left behind either.
    file_write = [](int, const void*, std::size_t) -> long { return -1; };
    set_sequence({kA, kB});
    const std::string err = quit();
    EXPECT_EQ(err.rfind("armpanel: the sequence was not saved, and its 2 lines could not be kept: ", 0), 0u) << err;
    EXPECT_TRUE(folder().empty());
}

}  // namespace
}  // namespace armpanel
