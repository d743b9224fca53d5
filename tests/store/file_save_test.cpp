// Saving over an existing file: its permission bits and links kept, nothing written through a
// planted link, a read-only file left alone, and the data on disk before the rename.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(10, 20, 30, 140, 150, 60, 200);

mode_t mode_of(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
    return st.st_mode & 0777;
}

class FileSave : public StoreTest {
protected:
    // Saves kB over whatever SEQ.men is; true when Scrivi reported success without a box.
    bool save() {
        set_sequence({kB});
        bool ok = false;
        return completes("", [&ok] { ok = Scrivi("SEQ.men"); }) && ok;
    }
};

TEST_F(FileSave, KeepsThePermissionBitsOfTheFileReplaced) {
    for (mode_t mode : {0600u, 0640u, 0755u, 0604u}) {
        put_file("SEQ.men", file_of({kA}));
        ::chmod("SEQ.men", mode);
        EXPECT_TRUE(save()) << std::oct << mode;
        EXPECT_EQ(mode_of("SEQ.men"), mode);
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kB}));
    }
    fs::remove("SEQ.men");
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    EXPECT_TRUE(save());
    EXPECT_EQ(mode_of("SEQ.men"), 0666 & ~umask_now);  // a new file as any program makes it
}

TEST_F(FileSave, ALinkKeepsPointingAtTheFileItReplaces) {
    fs::create_directory("other");
    for (const char* link : {"other/REAL.men", "./other/../other/REAL.men"}) {
        put_file("other/REAL.men", file_of({kA}));
        ::chmod("other/REAL.men", 0600);
        fs::remove("SEQ.men");
        fs::create_symlink(link, "SEQ.men");
        EXPECT_TRUE(save()) << link;
        EXPECT_TRUE(fs::is_symlink("SEQ.men")) << link;
        EXPECT_EQ(fs::read_symlink("SEQ.men"), link);
        EXPECT_EQ(file_bytes("other/REAL.men"), file_of({kB})) << link;
        EXPECT_EQ(mode_of("other/REAL.men"), 0600u);
        EXPECT_EQ(folder(), (std::vector<std::string>{"SEQ.men", "other"}));
        EXPECT_EQ(std::distance(fs::directory_iterator("other"), fs::directory_iterator()), 1) << "left beside it";
    }
}

TEST_F(FileSave, NeverWritesThroughAPlantedLink) {
    fs::create_directory("other");
    for (bool old_file : {true, false}) {
        put_file("other/victim.txt", "secret");
        fs::remove("SEQ.men");
        fs::remove("SEQ.men.new");
        if (old_file) put_file("SEQ.men", file_of({kA}));
        fs::create_symlink("other/victim.txt", "SEQ.men.new");
        EXPECT_TRUE(save()) << old_file;
        EXPECT_EQ(file_bytes("other/victim.txt"), "secret") << old_file;
        EXPECT_FALSE(fs::is_symlink("SEQ.men")) << old_file;
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kB})) << old_file;
        EXPECT_EQ(folder(), (std::vector<std::string>{"SEQ.men", "SEQ.men.new", "other"})) << old_file;
    }
}

TEST_F(FileSave, AReadOnlyFileIsNotReplaced) {
    put_file("SEQ.men", file_of({kA}));
    ::chmod("SEQ.men", 0444);
    const Frame write_failed = message_box(kMsgWriteFailed);
    set_sequence({kB});
    EXPECT_EQ(box_shown([] { Scrivi("SEQ.men"); }), write_failed);
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("SEQ.men")); }));
    EXPECT_EQ(file_bytes("SEQ.men"), file_of({kA}));
    EXPECT_EQ(mode_of("SEQ.men"), 0444u);
    EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"});
}

// What each flush found: a folder or a file, and what SEQ.men held at that moment.
struct Flush {
    bool folder;
    std::string seq;
};
std::vector<Flush> flushes;
int fail_flush_number = -1;  // the flush, counted from 0, that fails

int recording_sync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    std::ifstream f("SEQ.men", std::ios::binary);
    flushes.push_back({S_ISDIR(st.st_mode), {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()}});
    return static_cast<int>(flushes.size()) - 1 == fail_flush_number ? -1 : ::fsync(fd);
}

TEST_F(FileSave, FlushesTheDataBeforeTheRenameAndTheFolderAfter) {
    put_file("SEQ.men", file_of({kA}));
    file_sync = recording_sync;
    flushes.clear();
    fail_flush_number = -1;
    EXPECT_TRUE(save());
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_FALSE(flushes[0].folder);
    EXPECT_EQ(flushes[0].seq, file_of({kA}));  // the new data flushed while the old file is still there
    EXPECT_TRUE(flushes[1].folder);
    EXPECT_EQ(flushes[1].seq, file_of({kB}));

    // a flush that fails is a failed save
    put_file("SEQ.men", file_of({kA}));
    flushes.clear();
    fail_flush_number = 0;
    EXPECT_FALSE(save());
    EXPECT_EQ(file_bytes("SEQ.men"), file_of({kA}));
    EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"});
}

}  // namespace
}  // namespace armpanel
