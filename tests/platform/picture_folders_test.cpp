// Pictures the working folder lacks come from the fallback folders, in order; the working
// folder's own copy, in any case, always wins.
#include <sys/stat.h>

#include <filesystem>

#include "platform/picture_folders.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

class PictureFolders : public TempDirTest {
protected:
    void TearDown() override {
        set_picture_folders({});
        TempDirTest::TearDown();
    }
};

TEST_F(PictureFolders, WorkingFolderFirstThenEachFallbackInOrder) {
    namespace fs = std::filesystem;
    fs::create_directories("installed");
    fs::create_directories("checkout");
    write("installed/r1.bmp", "i");
    write("checkout/r1.bmp", "c");
    write("checkout/r2.bmp", "c");
    write("R3.BMP", "here");
    const std::string installed = (dir_ / "installed").string(), checkout = (dir_ / "checkout").string();
    set_picture_folders({installed, checkout});
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"r1.bmp", installed + "/r1.bmp"},
        {"r2.bmp", checkout + "/r2.bmp"},
        {"r3.bmp", "R3.BMP"},              // the working folder's, found ignoring case
        {"r4.bmp", "r4.bmp"},              // nowhere: the name as it was
        {"installed/r1.bmp", "installed/r1.bmp"},  // a path is never looked up
        {"", ""},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) EXPECT_EQ(picture_path(c.name), c.path) << c.name;
    write("r1.bmp", "here");
    EXPECT_EQ(picture_path("r1.bmp"), "r1.bmp");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "armpanel: pictures and backgrounds missing from " + fs::current_path().string() +
                        " are taken from " + installed + "\n");  // once, for the first folder used
}

TEST_F(PictureFolders, EachUnreadablePictureIsNamedOnceWithTheFoldersSearched) {
    namespace fs = std::filesystem;
    fs::create_directories("installed");
    for (const char* name : kPictureFiles) write(name, "x");
    fs::remove("r4.bmp");
    fs::remove("edit2.gif");
    write("installed/r4.bmp", "x");          // found in the fallback folder: not reported
    fs::remove("r9.bmp");
    fs::create_directories("r9.bmp");         // a folder by the name: nothing to read
    write("r2.bmp", "");                      // empty: nothing to read
    set_picture_folders({(dir_ / "installed").string()});
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(report_unreadable_pictures(out), 3);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    const std::string searched = "(searched " + fs::current_path().string() + ", " + (dir_ / "installed").string() + ")";
    EXPECT_EQ(text, "armpanel: cannot read r2.bmp " + searched + "\n" + "armpanel: cannot read r9.bmp " + searched +
                        "\n" + "armpanel: cannot read edit2.gif " + searched + "\n");
}

TEST_F(PictureFolders, OneTheWorkingFolderCannotReadComesFromTheNextFolderSaidOnce) {
    namespace fs = std::filesystem;
    fs::create_directories("installed");
    for (const char* name : {"edit2.gif", "pannell2.gif", "r1.bmp", "r2.bmp", "r3.bmp"}) write(std::string("installed/") + name, "x");
    fs::create_directory("edit2.gif");
    ASSERT_EQ(::mkfifo("pannell2.gif", 0600), 0);  // opened as a picture, it would wait for ever
    fs::create_symlink("/dev/zero", "r1.bmp");
    write("r2.bmp", "");
    write("R3.BMP", "here");
    const std::string installed = (dir_ / "installed").string();
    set_picture_folders({installed});
    struct Case {
        const char* name;
        std::string path;
        std::string why;  // empty: said nothing
    };
    const Case cases[] = {
        {"edit2.gif", installed + "/edit2.gif", "a folder"},
        {"pannell2.gif", installed + "/pannell2.gif", "a FIFO"},
        {"r1.bmp", installed + "/r1.bmp", "a device"},
        {"r2.bmp", installed + "/r2.bmp", "empty"},
        {"r3.bmp", "R3.BMP", ""},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(picture_path(c.name), c.path) << c.name;
        EXPECT_EQ(picture_path(c.name), c.path) << c.name;  // every screen asks again
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.why.empty() ? "" : "armpanel: " + std::string(c.name) + " in " + fs::current_path().string() +
                                                 " cannot be read (" + c.why + "); the one in " + installed + " is taken\n");
    }
    // the start-up report finds them all, without waiting on the FIFO: only the 8 given nowhere are named
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(report_unreadable_pictures(out), 8);
    std::fclose(out);
}

TEST_F(PictureFolders, AWorkingFolderDeletedUnderTheProgramIsNamedAsSuch) {
    namespace fs = std::filesystem;
    fs::create_directories("installed");
    write("installed/r1.bmp", "x");
    set_picture_folders({(dir_ / "installed").string()});
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(dir_ / "gone");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(picture_path("r1.bmp"), (dir_ / "installed/r1.bmp").string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "armpanel: pictures and backgrounds missing from the working folder (No such file or directory) are taken from " +
                  (dir_ / "installed").string() + "\n");
    fs::current_path(dir_);
}

}  // namespace
}  // namespace armpanel
