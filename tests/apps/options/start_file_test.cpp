// `armpanel FILE.men`: the file's folder and name, and the keys that load it into the program
// as F8, then F5 and its name typed, would.
#include "apps/options/start_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apps/options/start_keys_host.h"
#include "backends/headless/headless_host.h"
#include "core/core.h"
#include "platform/host.h"
#include "state/state.h"
#include "store/sequence_text.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

TEST(StartFile, NamesASequenceFileByItsEndingInAnyCase) {
    const struct {
        const char* word;
        bool names;
    } cases[] = {{"PICK.men", true}, {"pick.MEN", true}, {"/a/b/x.Men", true}, {".men", false},
                 {"pick.men.txt", false}, {"pick", false}, {"sim", false}};
    for (const auto& c : cases) EXPECT_EQ(names_sequence_file(c.word), c.names) << c.word;
}

class StartFileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sub" / "DIR.men");
        for (const char* name : {"PICK.men", "A-{1}#.men", "my seq.men", "LONGNAME9.men", "a.b.men"}) std::ofstream(dir_ / "sub" / name) << "1\n";
    }
    const ScratchFolder scratch_{"start"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(StartFileFolder, SplitsTheFolderAndTheNameTheLoadDialogTakes) {
    const fs::path sub = dir_ / "sub";
    const struct {
        std::string path;
        bool found;
        const char* name;     // what the dialog is given
        const char* says;     // part of the error or of why it is not loaded
    } cases[] = {
        {(sub / "PICK.men").string(), true, "PICK", ""},
        {(sub / "A-{1}#.men").string(), true, "A-{1}#", ""},
        {(sub / "my seq.men").string(), true, "", "1 to 8 letters, digits or"},
        {(sub / "LONGNAME9.men").string(), true, "", "1 to 8 letters, digits or"},
        {(sub / "a.b.men").string(), true, "", "1 to 8 letters, digits or"},
        {(sub / "GONE.men").string(), false, "", "no such file"},
        {(sub / "DIR.men").string(), false, "", "not an ordinary file"},
    };
    for (const auto& c : cases) {
        StartFile s;
        std::string error;
        EXPECT_EQ(find_start_file(c.path, s, error), c.found) << c.path;
        EXPECT_EQ(s.name, c.name) << c.path;
        const std::string& said = c.found ? s.why_not : error;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.path << ": " << said;
        if (c.found) {
            EXPECT_EQ(fs::path(s.folder), sub) << c.path;
        }
    }
    // a name relative to the current folder gives its folder in full
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    StartFile s;
    std::string error;
    EXPECT_TRUE(find_start_file("sub/PICK.men", s, error)) << error;
    fs::current_path(before);
    EXPECT_EQ(fs::path(s.folder), sub);
}

// The whole program, started with a file's keys: it comes up on the edit screen with that
// file loaded, though another file is first in the load dialog's list.
class StartFileLoad : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scratch_ = std::make_unique<InScratchFolder>("start-load");
        flags_at_load();
    }
    void TearDown() override {
        set_host(&host());
        scratch_.reset();
        HeadlessTest::TearDown();
    }
    static void put(const char* name, std::initializer_list<pos> lines) {
        std::ofstream(name, std::ios::binary) << sequence_file_text(lines.begin(), static_cast<int>(lines.size()));
    }
    std::unique_ptr<InScratchFolder> scratch_;
};

TEST_F(StartFileLoad, TheProgramComesUpOnTheEditScreenWithTheFileLoaded) {
    put("AAAA.men", {pos{{1, 1, 1, 1, 1, 1}, 1}});  // the first the dialog lists
    put("pick.men", {pos{{10, 20, 30, 128, 128, 60}, 2}, pos{{11, 21, 31, 129, 127, 61}, 0}, pos{{12, 22, 32, 130, 126, 62}, 5}});
    StartFile s;
    std::string error;
    ASSERT_TRUE(find_start_file("pick.men", s, error)) << error;
    StartKeysHost keyed(host(), load_strokes(s.name));
    set_host(&keyed);
    script("wait 10\n");
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    EXPECT_TRUE(keyed.done());
    EXPECT_EQ(MOD, kEditScreen);
    ASSERT_EQ(nli, 3);
    EXPECT_EQ(rec[0].a[0], 10);
    EXPECT_EQ(rec[2].a[5], 62);
    EXPECT_EQ(rec[2].t, 5);
    EXPECT_STREQ(NomeS, "pick");
}

}  // namespace
}  // namespace armpanel
