// Sequence files: the exact bytes written, reading back, the clamp at 500 lines and the faults
// a file or a disk can bring.
#include <unistd.h>

#include <cstring>

#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

// Drives Scrivi, which writes the current sequence to a file, and Leggi, which reads one back, and
// checks the bytes on disk, the messages on the screen and the shared globals nli, lis, pin and
// rec. The second argument of Leggi replaces the sequence (0) or appends to it (1). Where a
// message is expected, a test draws it with message_box, compares that frame with the one the call
// stops on, then repeats the call with Enter scripted to see it return. The globals are set again
// where the first call may have changed them.
class SequenceFile : public StoreTest {};

const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(128, 128, 128, 128, 128, 128, 5);
const pos kC = Pose(10, 20, 30, 140, 150, 60, 200);

TEST_F(SequenceFile, WritesOneValueALineWithCrLf) {
    struct Case {
        std::initializer_list<pos> lines;
        std::string bytes;
    };
    // After the count each pose takes eight lines: the first five arguments of Pose, a constant 0,
    // then the last two. In kA the 255 and the 9 come after that 0.
    const Case cases[] = {
        {{}, " 0 \r\n"},
        {{kB}, " 1 \r\n 128 \r\n 128 \r\n 128 \r\n 128 \r\n 128 \r\n 0 \r\n 128 \r\n 5 \r\n"},
        {{kA}, " 1 \r\n 0 \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 0 \r\n 255 \r\n 9 \r\n"},
    };
    for (const Case& c : cases) {
        set_sequence(c.lines);
        ASSERT_FALSE(stops_on([] { EXPECT_TRUE(Scrivi("SEQ.men")); }));
        EXPECT_EQ(file_bytes("SEQ.men"), c.bytes);
    }
    set_sequence({kB});
    stops_on([] { Scrivi("SEQ.men"); });
    // The count takes 5 bytes, the six lines of 128 take 7 each, and the lines of 0 and 5 take 5
    // each: 5 + 42 + 10 = 57.
    EXPECT_EQ(file_bytes("SEQ.men").size(), 57u);
    EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"});  // nothing left beside it
}

TEST_F(SequenceFile, ReadsBackWhatWasWritten) {
    set_sequence({kA, kB, kC});
    stops_on([] { Scrivi("RT.men"); });
    set_sequence({kC, kC, kC, kC, kC});
    lis = 4;
    pin = 1;
    ASSERT_FALSE(stops_on([] { EXPECT_TRUE(Leggi("RT.men", 0)); }));
    EXPECT_EQ(nli, 3);
    EXPECT_EQ(lis, 0);
    EXPECT_EQ(pin, 0);
    EXPECT_EQ(rec[0], kA);
    EXPECT_EQ(rec[1], kB);
    EXPECT_EQ(rec[2], kC);
}

TEST_F(SequenceFile, AppendsAfterTheLastLineAndKeepsTheSelection) {
    put_file("AP.men", file_of({kB, kC}));
    set_sequence({kA, kA, kA});
    lis = 2;
    pin = 1;
    ASSERT_FALSE(stops_on([] { Leggi("AP.men", 1); }));
    EXPECT_EQ(nli, 5);
    EXPECT_EQ(lis, 2);
    EXPECT_EQ(pin, 1);
    EXPECT_EQ(rec[2], kA);
    EXPECT_EQ(rec[3], kB);
    EXPECT_EQ(rec[4], kC);
}

TEST_F(SequenceFile, AppendStopsAtFiveHundredLinesWithOneMessage) {
    // Only the five kB fit after 495 lines; a kC in rec would mean that the wrong poses of the
    // file were kept.
    put_file("TEN.men", file_of({kB, kB, kB, kB, kB, kC, kC, kC, kC, kC}));
    nli = 495;
    const Frame memory_full = message_box(kMsgMemoryFull);
    EXPECT_EQ(box_shown([] { Leggi("TEN.men", 1); }), memory_full);

    nli = 495;
    EXPECT_TRUE(completes("key Enter\n", [] { Leggi("TEN.men", 1); }));
    EXPECT_EQ(nli, 500);
    for (int i = 495; i < 500; ++i) EXPECT_EQ(rec[i], kB) << i;
}

TEST_F(SequenceFile, CountsZeroAndOneOnAFullSequence) {
    const pos filler = rec[499];
    put_file("ZERO.men", file_of({}));
    put_file("ONE.men", file_of({kC}));
    const Frame memory_full = message_box(kMsgMemoryFull);
    nli = 500;
    // 500 + 0 still fits, so no message comes; the single pose of ONE.men would make 501.
    EXPECT_FALSE(stops_on([] { Leggi("ZERO.men", 1); }));
    EXPECT_EQ(box_shown([] { Leggi("ONE.men", 1); }), memory_full);
    EXPECT_TRUE(completes("key Enter\n", [] { Leggi("ONE.men", 1); }));
    EXPECT_EQ(nli, 500);
    EXPECT_EQ(rec[499], filler);
}

TEST_F(SequenceFile, ReplaceClampsACountAboveFiveHundred) {
    std::string text = " 501 \r\n";
    // substr(5) drops the 5-byte count line that file_of puts first and leaves the eight lines of
    // one pose.
    for (int i = 0; i < 501; ++i) text += file_of({kC}).substr(5);
    put_file("BIG.men", text);
    EXPECT_TRUE(completes("key Enter\n", [] { Leggi("BIG.men", 0); }));
    EXPECT_EQ(nli, 500);
    EXPECT_EQ(rec[499], kC);
}

TEST_F(SequenceFile, ReadsHandEditedLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<pos> expected;
    };
    // Must read as decimal 77: the leading zeros do not make it octal, and its length must not
    // split it into several values.
    const std::string long_line = "           0000000000000000000000000000077     ";
    // A value is the number its line starts with, cut to a byte: 300 - 256 = 44, -1 gives 255,
    // +12xyz gives 12, and abc or a blank line gives 0. The sixth line of a pose is read but
    // dropped, so the 99 appears in no expected pose. In the long line case substr(10) removes the
    // count and the first value of kA, 5 bytes each, and 77 takes that value's place.
    const Case cases[] = {
        {"300 keeps its low byte", "1\r\n300\r\n1\r\n2\r\n3\r\n4\r\n0\r\n5\r\n6\r\n", {Pose(44, 1, 2, 3, 4, 5, 6)}},
        {"no spaces, signs, junk", "1\r\n7\r\n-1\r\nabc\r\n +12xyz\r\n\r\n99\r\n5\r\n6\r\n", {Pose(7, 255, 0, 12, 0, 5, 6)}},
        {"a long line is one value",
         " 2 \r\n" + long_line + "\r\n" + file_of({kA, kB}).substr(10), {Pose(77, 1, 2, 3, 4, 255, 9), kB}},
        {"LF line ends", file_of({kA, kC}, "\n"), {kA, kC}},
        {"no line end on the last line", file_of({kA}).substr(0, file_of({kA}).size() - 2), {kA}},
        {"a negative count reads as 0", " -3 \r\n" + file_of({kA}).substr(5), {}},
        {"a count of 0 is an empty sequence", file_of({}), {}},
    };
    for (const Case& c : cases) {
        put_file("HAND.men", c.text);
        // Four lines, a length no case expects, so a load that did nothing fails the check of nli.
        set_sequence({kC, kC, kC, kC});
        ASSERT_FALSE(stops_on([] { Leggi("HAND.men", 0); })) << c.what;
        ASSERT_EQ(nli, static_cast<int>(c.expected.size())) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(rec[i], c.expected[i]) << c.what << ", line " << i;
    }
}

TEST_F(SequenceFile, AFileThatCannotBeOpenedChangesNothing) {
    std::filesystem::create_directory("DIR.men");
    put_file("LOCKED.men", file_of({kA}));
    std::filesystem::permissions("LOCKED.men", std::filesystem::perms::none);
    // Tried rather than assumed: where the open succeeds in spite of the permissions, Leggi could
    // load the file too and the case would not hold.
    const bool can_lock = !std::ifstream("LOCKED.men").is_open();  // not as root
    const Frame not_found = message_box(kMsgNotFound);
    std::vector<const char*> names = {"NONE.men", "DIR.men"};
    if (can_lock) names.push_back("LOCKED.men");
    for (const char* name : names) {
        set_sequence({kB, kC});
        lis = 1;
        pin = 1;
        EXPECT_EQ(box_shown([name] { Leggi(name, 0); }), not_found) << name;
        EXPECT_TRUE(completes("key Enter\n", [name] { EXPECT_FALSE(Leggi(name, 0)); })) << name;
        EXPECT_EQ(nli, 2) << name;
        EXPECT_EQ(lis, 1) << name;
        EXPECT_EQ(pin, 1) << name;
        EXPECT_EQ(rec[0], kB) << name;
        EXPECT_EQ(rec[1], kC) << name;
    }
    std::filesystem::permissions("LOCKED.men", std::filesystem::perms::owner_all);
}

TEST_F(SequenceFile, ATruncatedFileKeepsOnlyItsCompletePoses) {
    std::string text = file_of({kA, kB, kC});
    // The last line, 200, takes 7 bytes and 3 more come off the line of 60, so the third pose
    // keeps seven of its eight lines.
    text.resize(text.size() - 10);  // the third pose loses its last lines
    put_file("CUT.men", text);
    const Frame incomplete = message_box(kMsgIncomplete);
    struct Case {
        int app;
        int start;
    };
    for (Case c : {Case{0, 0}, Case{1, 3}}) {
        set_sequence({kC, kC, kC});
        // On an append this is rec[5], beyond the end of the sequence, so its value is noted
        // before the call.
        const pos after = rec[c.start + 2];
        EXPECT_EQ(box_shown([c] { Leggi("CUT.men", c.app); }), incomplete) << c.app;
        set_sequence({kC, kC, kC});
        EXPECT_TRUE(completes("key Enter\n", [c] { Leggi("CUT.men", c.app); })) << c.app;
        EXPECT_EQ(nli, c.start + 2);
        EXPECT_EQ(rec[c.start], kA);
        EXPECT_EQ(rec[c.start + 1], kB);
        EXPECT_EQ(rec[c.start + 2], after);  // nothing repeated into the missing pose
    }
}

TEST_F(SequenceFile, AFileWithNoWholePoseChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The 30 bytes of the third case hold the count and five lines of 5 bytes, short of the eight
    // lines kA needs. A first line without a number counts as a damaged file, unlike the counts 0
    // and -3 in ReadsHandEditedLines, which load an empty sequence without a message.
    const Case cases[] = {
        {"an empty file", ""},
        {"a count and nothing after it", " 2 \r\n"},
        {"the first pose cut short", file_of({kA, kB}).substr(0, 30)},
        {"a first line without a number", "abc\r\n" + file_of({kA}).substr(5)},
        {"a blank first line", "\r\n" + file_of({kA}).substr(5)},
        {"zero bytes", std::string(4096, '\0')},
    };
    const Frame incomplete = message_box(kMsgIncomplete);
    for (const Case& c : cases)
        for (int app : {0, 1}) {
            put_file("CUT.men", c.text);
            set_sequence({kB, kC});
            lis = pin = 1;
            EXPECT_EQ(box_shown([app] { Leggi("CUT.men", app); }), incomplete) << c.what << ", app " << app;
            EXPECT_TRUE(completes("key Enter\n", [app] { EXPECT_FALSE(Leggi("CUT.men", app)); })) << c.what;
            EXPECT_EQ(nli, 2) << c.what;
            EXPECT_EQ(lis, 1) << c.what;
            EXPECT_EQ(pin, 1) << c.what;
            EXPECT_EQ(rec[0], kB) << c.what;
            EXPECT_EQ(rec[1], kC) << c.what;
        }
}

// A count above the room left says the memory is full, whatever follows it; a file whose poses
// run out before both the count and the room are reached says it is incomplete, after that.
TEST_F(SequenceFile, ACountAboveTheRoomLeftIsMemoryFullWhateverFollows) {
    struct Case {
        const char* what;
        int count, whole;  // what the file says, and holds
        int start;         // lines of the sequence before an append (-1: replace)
        std::vector<int> messages;
        int lines_after;
    };
    // The room is 500 less the lines already there. With 3 of 10 into 5, 10 > 5 brings the first
    // message and 3 < 5 the second, and nli ends at 495 + 3 = 498. With 3 of 4 the count fits, so
    // only the second comes. On a full sequence the room is 0 and already used up, so the second
    // does not follow.
    const Case cases[] = {
        {"3 of 10 into the room of 5", 10, 3, 495, {kMsgMemoryFull, kMsgIncomplete}, 498},
        {"8 of 10 into the room of 5", 10, 8, 495, {kMsgMemoryFull}, 500},
        {"5 of 10 into the room of 5", 10, 5, 495, {kMsgMemoryFull}, 500},
        {"500 of 600, replacing", 600, 500, -1, {kMsgMemoryFull}, 500},
        {"499 of 600, replacing", 600, 499, -1, {kMsgMemoryFull, kMsgIncomplete}, 499},
        {"3 of 4 into the room of 5", 4, 3, 495, {kMsgIncomplete}, 498},
        {"0 of 1 into a full sequence", 1, 0, 500, {kMsgMemoryFull}, 500},
    };
    for (const Case& c : cases) {
        std::string text = " " + std::to_string(c.count) + " \r\n";
        for (int i = 0; i < c.whole; ++i) text += file_of({kC}).substr(5);
        put_file("TEN.men", text + " 1 \r\n 2 \r\n");  // and the start of one more
        const int app = c.start < 0 ? 0 : 1;
        // Gains one Enter per message, so pass m dismisses the m boxes before it and stops on box
        // m.
        std::string enters;
        for (std::size_t m = 0; m < c.messages.size(); ++m) {
            nli = c.start < 0 ? 0 : c.start;
            const Frame expected = message_box(c.messages[m]);
            EXPECT_EQ(box_shown([app] { Leggi("TEN.men", app); }, enters), expected) << c.what << ": box " << m;
            enters += "key Enter\n";
        }
        nli = c.start < 0 ? 0 : c.start;
        EXPECT_TRUE(completes(enters, [app] { Leggi("TEN.men", app); })) << c.what << ": one box more";
        EXPECT_EQ(nli, c.lines_after) << c.what;
        if (c.whole > 0) {
            EXPECT_EQ(rec[nli - 1], kC) << c.what;
        }
    }
}

TEST_F(SequenceFile, NamesMatchIgnoringCase) {
    put_file("TEST.MEN", file_of({kA}));
    ASSERT_FALSE(stops_on([] { Leggi("test.men", 0); }));
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(rec[0], kA);

    set_sequence({kB, kC});
    ASSERT_FALSE(stops_on([] { Scrivi("Test.men"); }));
    // The write replaced the file found under another case and kept that file's name, without
    // making a second one.
    EXPECT_EQ(folder(), std::vector<std::string>{"TEST.MEN"});
    EXPECT_EQ(file_bytes("TEST.MEN"), file_of({kB, kC}));
}

// Writes only the first half of what it is given.
long half_writer(int fd, const void* data, std::size_t size) { return ::write(fd, data, size / 2); }

TEST_F(SequenceFile, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string old = file_of({kA});
    put_file("KEEP.men", old);
    set_sequence({kB, kC});
    // half_writer returns a count below the size asked for, not an error value; Scrivi must treat
    // that as a failed write.
    file_write = half_writer;
    const Frame write_failed = message_box(kMsgWriteFailed);
    EXPECT_EQ(box_shown([] { Scrivi("KEEP.men"); }), write_failed);
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("KEEP.men")); }));
    EXPECT_EQ(file_bytes("KEEP.men"), old);
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("NEW.men")); }));
    EXPECT_EQ(folder(), std::vector<std::string>{"KEEP.men"});

    std::filesystem::create_directory("BUSY.men");  // cannot be replaced by a file
    // Writes go through in full again, so the failure now comes from putting a file in the place
    // of a directory.
    file_write = [](int fd, const void* d, std::size_t n) -> long { return ::write(fd, d, n); };
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("BUSY.men")); }));
    EXPECT_EQ(folder(), (std::vector<std::string>{"BUSY.men", "KEEP.men"}));
}

}  // namespace
}  // namespace armpanel
