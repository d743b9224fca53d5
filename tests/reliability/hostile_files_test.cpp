// Odd entries in the program's folder: FIFOs, directories, devices, dangling links, long and
// strange names, huge and truncated files, missing pictures and backgrounds. Nothing may hang,
// crash or change the sequence; what is not an ordinary file is never opened.
#include <sys/stat.h>  // mkfifo

#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/dos.h"
#include "tests/support/program_state.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

const pos kA = Pose(10, 20, 30, 40, 50, 60, 1);
const pos kB = Pose(200, 100, 50, 25, 12, 6, 3);

// One entry of each kind that is not an ordinary file, each named like a sequence file.
void make_odd_entries() {
    ASSERT_EQ(mkfifo("PIPE.men", 0600), 0);  // opening it would wait for a writer forever
    fs::create_directory("DIR.men");
    fs::create_symlink("/dev/null", "NULL.men");
    fs::create_symlink("nowhere.men", "GONE.men");
}

class HostileFiles : public StoreTest {};

TEST_F(HostileFiles, EntriesThatAreNoOrdinaryFileAreNotFoundAndNotOpened) {
    make_odd_entries();
    put_file("GOOD.men", file_of({kB}));
    const Frame not_found = message_box(kMsgNotFound);
    for (const char* base : {"PIPE", "DIR", "NULL", "GONE"}) {
        const std::string name = std::string(base) + ".men";
        set_sequence({kA});
        lis = pin = 0;
        // the reader itself
        EXPECT_EQ(box_shown([&] { Leggi(name.c_str(), 0); }), not_found) << name;
        EXPECT_TRUE(completes("key Enter\n", [&] { EXPECT_FALSE(Leggi(name.c_str(), 1)); })) << name;
        // the load dialog, with the name typed
        const std::string typed = std::string("key Tab\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n") +
                                  "type " + base + "\nkey Enter\nkey Enter\n";
        EXPECT_EQ(box_shown([] { Carica(); }, typed), not_found) << name;
        EXPECT_TRUE(completes(typed + "key Enter\nkey Esc\n", [] { Carica(); })) << name;
        EXPECT_EQ(nli, 1) << name;
        EXPECT_EQ(rec[0], kA) << name;
        EXPECT_STREQ(NomeS, "Duvevo1");
    }
}

TEST_F(HostileFiles, TheLoadListHoldsOnlyOrdinaryTypeableFiles) {
    make_odd_entries();
    put_file(std::string(196, 'L') + ".men", file_of({kA}));  // a name of 200 characters
    put_file("my seq.men", file_of({kA}));
    put_file("\xe9t\xe9.men", file_of({kA}));
    put_file("\xc3\xa9t\xc3\xa9.men", file_of({kA}));
    put_file("GOOD.men", file_of({kB}));
    // both arrows at every end keep the one listed name
    EXPECT_TRUE(completes("key Right\nkey Right\nkey Left\nkey Left\nkey Right\nkey Enter\n", [] { Carica(); }));
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(rec[0], kB);
    EXPECT_STREQ(NomeS, "GOOD");
}

TEST_F(HostileFiles, StrangeNamesReadAsAnyOrdinaryFile) {
    const std::string names[] = {std::string(196, 'L') + ".men", "my seq.men", "\xe9t\xe9.men"};
    for (const std::string& name : names) {
        put_file(name, file_of({kB}));
        set_sequence({kA});
        EXPECT_TRUE(completes("", [&] { EXPECT_TRUE(Leggi(name.c_str(), 1)); })) << name;
        EXPECT_EQ(nli, 2);
        EXPECT_EQ(rec[1], kB);
    }
}

TEST_F(HostileFiles, SavingOverAnOddEntryNeverWaitsAndReplacesOnlyALinkToNothing) {
    make_odd_entries();
    set_sequence({kA, kB});
    auto typed = [](const char* base) {
        return std::string("key Tab\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n") +
               "key Backspace\nkey Backspace\nkey Backspace\ntype " + base + "\nkey Enter\nkey Enter\n";
    };
    // a link to nothing gives way to an ordinary file holding the sequence
    EXPECT_TRUE(completes(typed("GONE"), [] { Salva(); }));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("GONE.men")));
    EXPECT_EQ(file_bytes("GONE.men"), file_of({kA, kB}));
    // a FIFO, a link to a device, a folder: the failure is reported, the entry and the sequence kept
    const Frame write_failed = message_box(kMsgWriteFailed);
    for (const char* base : {"PIPE", "NULL", "DIR"}) {
        const std::string name = std::string(base) + ".men";
        const fs::file_type before = fs::symlink_status(name).type();
        EXPECT_EQ(box_shown([] { Salva(); }, typed(base)), write_failed) << base;
        EXPECT_EQ(fs::symlink_status(name).type(), before) << base;
        EXPECT_EQ(nli, 2);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(HostileFiles, SequenceFilesOfSeveralMegabytesReadOnlyWhatTheyNeed) {
    struct Case {
        const char* what;
        std::string line;  // repeated to 6 MB after a count of 500
        pos first;
    };
    const Case cases[] = {
        {"short values", " 7 \r\n", Pose(7, 7, 7, 7, 7, 7, 7)},
        {"empty lines", "\n", Pose(0, 0, 0, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        std::string text = " 500 \r\n";
        text.reserve(6'000'000);
        while (text.size() < 6'000'000) text += c.line;
        put_file("BIG.men", text);
        set_sequence({kA});
        EXPECT_TRUE(completes("", [] { EXPECT_TRUE(Leggi("BIG.men", 0)); })) << c.what;
        EXPECT_EQ(nli, kSequenceLines) << c.what;
        EXPECT_EQ(rec[0], c.first) << c.what;
        EXPECT_EQ(rec[kSequenceLines - 1], c.first) << c.what;
    }
}

TEST_F(HostileFiles, AFileOfOneHugeLineIsReadWithoutHoldingIt) {
    // 8 GiB listed like any other file, a few kilobytes on disk: one count line without digits
    {
        std::ofstream f("SPARSE.men", std::ios::binary);
    }
    fs::resize_file("SPARSE.men", std::uintmax_t{8} << 30);
    set_sequence({kA, kB});
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Leggi("SPARSE.men", 0)); }));  // "File is incomplete"
    EXPECT_EQ(nli, 2);
    EXPECT_EQ(rec[0], kA);
    EXPECT_EQ(rec[1], kB);
}

// Pictures: missing, odd entries, and one that claims 255 x 255 pixels but ends after 10 bytes.
TEST_F(HostileFiles, PicturesThatAreMissingOrOddStayEmpty) {
    ASSERT_EQ(mkfifo("PIPE.bmp", 0600), 0);
    fs::create_directory("DIR.bmp");
    fs::create_symlink("/dev/zero", "ZERO.bmp");
    fs::create_symlink("nowhere.bmp", "GONE.bmp");
    const Palette white{{15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}};
    for (const char* name : {"NONE.bmp", "PIPE.bmp", "DIR.bmp", "ZERO.bmp", "GONE.bmp"}) {
        Image im{};
        im.Carica(name);
        EXPECT_EQ(im.n, nullptr) << name;
        frame_reset();
        im.Show(0, 0, 0, white);
        EXPECT_EQ(frame_copy(), Frame(kScreenWidth * kScreenHeight, 0)) << name << " drew something";
    }
}

TEST_F(HostileFiles, MenuFilesThatAreNoOrdinaryFileGiveAnEmptyBar) {
    make_odd_entries();
    for (const char* name : {"PIPE.men", "DIR.men", "NULL.men", "GONE.men"}) {
        Menu m{};
        m.nt = 3;
        m.Carica(name);
        EXPECT_EQ(m.nt, 0) << name;
    }
}

// A header of 118 bytes giving a picture of this width and height.
std::string picture_header(int width, int height) {
    std::string h(118, '\0');
    h[0] = 'B';
    h[1] = 'M';
    h[18] = static_cast<char>(width);
    h[22] = static_cast<char>(height);
    return h;
}

TEST_F(HostileFiles, APictureShorterThanItsHeaderIsNoPicture) {
    const Palette white{{15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}};
    for (const std::string& bytes : {std::string(), std::string("BM\x10\x00\x00\x00\x00\x00\x00\x00", 10),
                                     picture_header(2, 2).substr(0, 21), picture_header(2, 2).substr(0, 117)}) {
        put_file("SHORT.bmp", bytes);
        Image im{};
        im.Carica("SHORT.bmp");
        EXPECT_EQ(im.n, nullptr) << bytes.size() << " bytes";
        EXPECT_EQ(im.l, 0);
        EXPECT_EQ(im.a, 0);
        frame_reset();
        im.Show(0, 0, 0, white);
        EXPECT_EQ(frame_copy(), Frame(kScreenWidth * kScreenHeight, 0)) << bytes.size() << " bytes drew something";
    }
}

TEST_F(HostileFiles, APictureCutShortReadsItsMissingPixelsAsColourFifteen) {
    put_file("SHORT.bmp", picture_header(255, 255));
    Image im{};
    im.Carica("SHORT.bmp");
    ASSERT_NE(im.n, nullptr);
    EXPECT_EQ(im.l, 255);
    EXPECT_EQ(im.a, 255);
    Palette map{};
    for (int i = 0; i < kPaletteSize; ++i) map.col[i] = i == 15 ? 9 : 0;
    frame_reset();
    im.Show(500, 400, 1, map);  // runs off the right and bottom edges
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(pixel_at(x, y), x >= 500 && y >= 400 ? 9 : 0) << x << "," << y;
    delete[] im.n;
}

TEST_F(HostileFiles, TheProgramRunsWithoutPicturesOrBackgrounds) {
    // start-up in the empty folder, both screens, a save and a load
    flags_at_load();
    script("wait 1\nkey Enter\nkey F8\nwait 1\nkey F6\nkey Enter\nkey F5\nkey Enter\nkey n\nkey F7\nwait 1\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    for (const Image& im : frec) EXPECT_EQ(im.n, nullptr);
    for (const Image& im : rr) EXPECT_EQ(im.n, nullptr);
    EXPECT_EQ(MOD, 0);
    EXPECT_EQ(nli, 1);
    EXPECT_EQ(folder(), std::vector<std::string>{"Duvevo1.men"});
}

}  // namespace
}  // namespace armpanel
