// The one writer: a rewrite in place that never destroys, what a replacement keeps of the old
// file, the files a run reads left alone, and contents given in pieces.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_save.h"
#include "platform/kept_copies.h"
#include "tests/platform/save_fixture.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

// Longer than the shortest new contents (100 bytes) and shorter than the longest (9000), so one
// value serves for a file that shrinks and one that grows.
const std::string kOld(3000, 'o');

// The inode tells a rewrite in place, which keeps it, from a new file put under the old name. A
// failed stat gives 0.
ino_t inode_of(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writers that fail as a full disk does: at once, or after half of what they were given.
long full_disk_writer(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}
long half_then_full_writer(int fd, const void* data, std::size_t size) {
    if (::write(fd, data, size / 2) < 0) return -1;
    errno = ENOSPC;
    return -1;
}
int no_room(int, long long) {
    errno = ENOSPC;
    return -1;
}
// A writer that checks the old bytes are all still there when the new ones start going in.
long never_cut_first_writer(int fd, const void* data, std::size_t size) {
    struct stat st {};
    // A saver that truncated first would arrive here with a size below 3000 and fail. The 100 new
    // bytes must therefore go over the old ones, and the file be shortened after that.
    if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(kOld.size())) return -1;
    return ::write(fd, data, size);
}

class FileRewrite : public SaveTest {};

TEST_F(FileRewrite, InPlaceNeverLosesTheOldContents) {
    struct Case {
        const char* name;
        std::size_t new_size;
        FileWriter writer;
        FileAllocator allocator;
        const char* why;  // empty: saved
    };
    const Case cases[] = {
        {"shorter", 100, nullptr, nullptr, ""},
        {"longer", 9000, nullptr, nullptr, ""},
        {"the old bytes stay until the new are written", 100, never_cut_first_writer, nullptr, ""},
        {"no room", 9000, nullptr, no_room, "rewriting it in place failed: no room for it: No space left on device"},
        {"a full disk at once", 100, full_disk_writer, nullptr, "rewriting it in place failed: No space left on device"},
        {"a full disk half way", 9000, half_then_full_writer, nullptr,
         "rewriting it in place failed: No space left on device"},
    };
    for (const Case& c : cases) {
        fs::remove_all("ro");
        locked_folder("ro", "A.men", kOld);
        const ino_t before = inode_of("ro/A.men");
        // The hooks are set before in_child so that the child inherits them; null keeps the plain
        // one.
        if (c.writer) file_write = c.writer;
        if (c.allocator) file_allocate = c.allocator;
        const std::string bytes(c.new_size, 'n');
        const std::string expected_why = c.why;
        EXPECT_TRUE(in_child([&] {
            std::string why;
            // Success and message must agree: an empty reason goes with a save, and a failure must
            // give exactly the expected text.
            return replace_file("ro/A.men", bytes, &why) == expected_why.empty() && why == expected_why;
        })) << c.name;
        // Back to plain hooks for the next case; this allocator reports success without reserving
        // anything.
        file_write = [](int fd, const void* d, std::size_t n) -> long { return ::write(fd, d, n); };
        file_allocate = [](int, long long) { return 0; };
        EXPECT_EQ(bytes_of("ro/A.men"), expected_why.empty() ? bytes : kOld) << c.name;
        EXPECT_EQ(inode_of("ro/A.men"), before) << c.name;
        EXPECT_EQ(names_in("ro"), std::vector<std::string>{"A.men"}) << c.name;
        EXPECT_EQ(kept_copies(), std::vector<std::string>{}) << c.name << ": the copy goes once it is not needed";
    }
}

// Writers that end the process part way, as a kill or a lost power does.
long killed_half_way(int fd, const void* data, std::size_t size) {
    // SIGKILL cannot be caught, so no cleanup runs, while the bytes already written stay. Given
    // 5000 bytes in one call over 3000 old ones, it leaves 2500 new followed by the last 500 old.
    if (::write(fd, data, size / 2) >= 0) ::raise(SIGKILL);
    return -1;
}
int killed_before_writing(int, long long) {
    ::raise(SIGKILL);
    return -1;
}

TEST_F(FileRewrite, ACutRewriteLeavesAWholeCopyThatTheNextStartNames) {
    locked_folder("ro", "A.men", kOld);
    file_write = killed_half_way;
    EXPECT_FALSE(in_child([] { return replace_file("ro/A.men", std::string(5000, 'n')); }));
    EXPECT_NE(bytes_of("ro/A.men"), kOld);  // cut
    const std::vector<std::string> copies = kept_copies();
    ASSERT_EQ(copies.size(), 2u);  // the copy and its record
    // The killed child could not remove what it had kept. The first name in the list is the copy,
    // the second its record.
    const std::string copy = state_ + "/armpanel/saves/" + copies[0];
    EXPECT_EQ(bytes_of(copy), kOld);
    const std::string said = report();
    EXPECT_EQ(said, "armpanel: a save of " + (dir_ / "ro/A.men").string() +
                        " was cut short; its old contents are kept in " + copy + "\n");
    EXPECT_EQ(report(), said) << "said at every start until the file is whole";
    write("ro/A.men", kOld);  // put back by hand: nothing more to say, and the copy goes
    EXPECT_EQ(report(), "");
    EXPECT_EQ(kept_copies(), std::vector<std::string>{});
}

TEST_F(FileRewrite, ACopyOfAFileLeftWholeGoesWithoutAWord) {
    locked_folder("ro", "A.men", kOld);
    // Room is asked for after the copy is made and before the first byte is written, so the kill
    // leaves both the copy and an untouched file. With nothing lost, the next report removes the
    // copy and stays silent.
    file_allocate = killed_before_writing;
    EXPECT_FALSE(in_child([] { return replace_file("ro/A.men", std::string(5000, 'n')); }));
    EXPECT_EQ(bytes_of("ro/A.men"), kOld);
    EXPECT_EQ(kept_copies().size(), 2u);
    EXPECT_EQ(report(), "");
    EXPECT_EQ(kept_copies(), std::vector<std::string>{});
}

TEST_F(FileRewrite, WithoutARoomForTheCopyTheFileIsLeftAlone) {
    locked_folder("ro", "A.men", kOld);
    ::chmod(state_.c_str(), 0555);
    // Permission bits do not hold root back, so this relies on the child running as an ordinary
    // user. The system's own reason after the last colon is left open.
    EXPECT_TRUE(in_child([] {
        std::string why;
        return !replace_file("ro/A.men", "new", &why) &&
               why.starts_with("rewriting it in place failed: cannot keep a copy of it: ");
    }));
    EXPECT_EQ(bytes_of("ro/A.men"), kOld);
}

class FileKeeps : public SaveTest {};

TEST_F(FileKeeps, OwnerGroupAndExtendedAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    write("A.men", kOld);
    ASSERT_EQ(::chown("A.men", kNobody, kNobody), 0);
    const bool attributes = ::setxattr("A.men", "user.armpanel.test", "kept", 4, 0) == 0;
    ASSERT_TRUE(replace_file("A.men", "new"));
    struct stat st {};
    ASSERT_EQ(::stat("A.men", &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(bytes_of("A.men"), "new");
    if (attributes) {
        // getxattr adds no terminator; the zeroed bytes after the 4 it fills in end the string.
        char value[8] = {};
        EXPECT_EQ(::getxattr("A.men", "user.armpanel.test", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

TEST_F(FileKeeps, AnotherUsersWritableFileInASharedStickyFolderSaves) {
    fs::create_directory("shared");
    ::chmod("shared", 01777);
    write("shared/A.men", kOld);
    ::chmod("shared/A.men", 0666);
    // In a sticky folder only root or the owner of the file or folder may rename or remove an
    // entry, so another user cannot swap in a new file. Mode 0666 still lets that user write the
    // contents, which leaves rewriting in place.
    const ino_t before = inode_of("shared/A.men");
    EXPECT_TRUE(in_child([] {
        std::string why;
        // Prints the reason from the child, whose variables the test cannot see; the comma then
        // makes the result false.
        return replace_file("shared/A.men", "new", &why) || (std::fprintf(stderr, "%s\n", why.c_str()), false);
    }));
    EXPECT_EQ(bytes_of("shared/A.men"), "new");
    EXPECT_EQ(inode_of("shared/A.men"), before);  // rewritten in place: still root's
    EXPECT_EQ(names_in("shared"), std::vector<std::string>{"A.men"});
}

TEST_F(FileKeeps, AFileThisRunReadsIsNeverReplaced) {
    write("x.men", kOld);
    fs::create_symlink("x.men", "link.png");
    const int fd = ::open("x.men", O_RDONLY);
    // The file is made known by its descriptor, not by a name, so the link to it is refused as
    // well, and closing the descriptor does not lift the guard.
    note_input_file(fd);
    ::close(fd);
    for (const char* name : {"x.men", "link.png"}) {
        std::string why;
        EXPECT_FALSE(replace_file(name, "picture", &why)) << name;
        EXPECT_EQ(why, "read by this command, not replaced") << name;
    }
    EXPECT_EQ(bytes_of("x.men"), kOld);
    EXPECT_TRUE(replace_file("y.png", "picture"));
}

class FileInPieces : public SaveTest {};

TEST_F(FileInPieces, ComeInAtCommitOnlyAndAFailedPieceIsReported) {
    write("log.txt", kOld);
    {
        FileReplacement log;
        ASSERT_TRUE(log.begin("log.txt"));
        EXPECT_TRUE(log.append("one\n"));
        EXPECT_TRUE(log.append("two\n"));
        EXPECT_EQ(bytes_of("log.txt"), kOld);
        EXPECT_TRUE(log.commit());
    }
    EXPECT_EQ(bytes_of("log.txt"), "one\ntwo\n");
    {
        FileReplacement log;
        ASSERT_TRUE(log.begin("log.txt"));
        // Set after begin, so that it is the piece that fails. The commit then fails too and gives
        // that error's text, and the lines of the first commit stay.
        file_write = full_disk_writer;
        EXPECT_FALSE(log.append("three\n"));
        EXPECT_FALSE(log.append("four\n"));
        std::string why;
        EXPECT_FALSE(log.commit(&why));
        EXPECT_EQ(why, "No space left on device");
    }
    {
        FileReplacement dropped;  // ended without a commit
        ASSERT_TRUE(dropped.begin("log.txt"));
        dropped.append("five\n");
    }
    EXPECT_EQ(bytes_of("log.txt"), "one\ntwo\n");
    // None of the three runs, committed, failed or dropped, may leave a working file behind.
    EXPECT_EQ(names_in("."), std::vector<std::string>{"log.txt"});
}

}  // namespace
}  // namespace armpanel
