// Saving over an existing file: its permission bits and links kept, nothing written through a
// planted link, a read-only file left alone, and the data on disk before the rename.
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_end.h"
#include "tests/store/store_fixture.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

const pos kA = Pose(0, 1, 2, 3, 4, 255, 9);
const pos kB = Pose(10, 20, 30, 140, 150, 60, 200);

// Follows links, so for a link it gives the mode of the target. The mask drops the file type and
// the set-id bits; a failed stat records a failure and gives 0.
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
        // The left side runs the lambda, so ok is set before it is read. Both are needed: Scrivi
        // may return false even though the run completed.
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
    // umask can be read only by setting it, so a throwaway value goes in and the old one is put
    // straight back. With 022 the new file must come out as 0666 & ~022 = 0644.
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    EXPECT_TRUE(save());
    EXPECT_EQ(mode_of("SEQ.men"), 0666 & ~umask_now);  // a new file as any program makes it
}

TEST_F(FileSave, ALinkKeepsPointingAtTheFileItReplaces) {
    fs::create_directory("other");
    // The second target reaches the same file by a roundabout path; comparing read_symlink with
    // the exact text shows that the link was neither rewritten nor tidied.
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
        // Counts the entries of the target's folder: just REAL.men, so no temporary file stays
        // there either.
        EXPECT_EQ(std::distance(fs::directory_iterator("other"), fs::directory_iterator()), 1) << "left beside it";
    }
}

// Root is not dropped here, so under root the refusal cannot come from the kernel denying the
// write; it has to come from the mode bits.
TEST_F(FileSave, AReadOnlyFileIsNotReplaced) {
    put_file("SEQ.men", file_of({kA}));
    ::chmod("SEQ.men", 0444);
    const Frame write_failed = message_box(kMsgWriteFailed);
    set_sequence({kB});
    EXPECT_EQ(box_shown([] { Scrivi("SEQ.men"); }), write_failed);
    ::testing::internal::CaptureStderr();
    // Scrivi runs a second time with a key to close the box, so that its result can be checked.
    // Capture starts after the first call, so exactly one message is expected.
    EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("SEQ.men")); }));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "armpanel: cannot write SEQ.men: read-only, not replaced\n")
        << "the box has no room for why: stderr says it";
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
// -1 matches no flush, since the numbers start at 0.
int fail_flush_number = -1;  // the flush, counted from 0, that fails

// Stands in for file_sync: notes the flush, then does a real fsync unless this one is to fail.
// SEQ.men is opened by name, not through fd, so the record holds what a reader would find at that
// moment.
int recording_sync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    std::ifstream f("SEQ.men", std::ios::binary);
    flushes.push_back({S_ISDIR(st.st_mode), {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()}});
    // The entry is already pushed, so size - 1 is this flush's own number: the first flush has
    // size 1 and number 0.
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
    // Clearing restarts the numbering, so number 0 is again the flush of the data, before the
    // rename.
    flushes.clear();
    fail_flush_number = 0;
    EXPECT_FALSE(save());
    EXPECT_EQ(file_bytes("SEQ.men"), file_of({kA}));
    EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"});
}

// Makes `name` the kind of node a save must leave alone; false if this system cannot.
bool make_node(const std::string& kind, const std::string& name) {
    if (kind == "FIFO") return ::mkfifo(name.c_str(), 0600) == 0;
    // Making a device node takes privilege on Linux; an ordinary user gets false here, which the
    // test reports as a failure before going on to the next kind.
    if (kind == "device") return ::mknod(name.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // a null device
    if (kind == "folder") return fs::create_directory(name);
    // The comma expression runs both calls and yields true; an error in either arrives as an
    // exception instead.
    if (kind == "link to a folder") return fs::create_directory("dir"), fs::create_directory_symlink("dir", name), true;
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", name.c_str());
        // bind is what creates the node in the folder, and it stays there after the descriptor is
        // closed.
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        return ok;
    }
    return false;
}

// Uses lstat, so a link is reported as a link and not as the folder behind it; 0 means nothing of
// that name could be examined.
mode_t type_of(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST_F(FileSave, ReplacesOnlyAnOrdinaryFileAndNamesWhatElseItFound) {
    const Frame write_failed = message_box(kMsgWriteFailed);
    for (const std::string kind : {"FIFO", "device", "socket", "folder", "link to a folder"}) {
        // Empties the folder first, because mkfifo, mknod and bind fail on a name that already
        // exists. remove_all takes away a link itself, not what it points to.
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        if (!make_node(kind, "SEQ.men")) {
            ADD_FAILURE() << "cannot make a " << kind << " here: " << std::strerror(errno);
            continue;
        }
        const mode_t before = type_of("SEQ.men");
        std::string why;
        EXPECT_FALSE(replace_file("SEQ.men", "5\r\n", &why)) << kind;
        const std::string named = kind == "link to a folder" ? "a link to a folder" : "a " + kind;
        EXPECT_EQ(why, named + ", not replaced");
        set_sequence({kB});
        EXPECT_EQ(box_shown([] { Scrivi("SEQ.men"); }), write_failed) << kind;  // the program: message 5
        EXPECT_TRUE(completes("key Enter\n", [] { EXPECT_FALSE(Scrivi("SEQ.men")); })) << kind;
        EXPECT_EQ(type_of("SEQ.men"), before) << kind << ": the node stays";
        for (const std::string& f : folder()) EXPECT_EQ(f.find(".new"), std::string::npos) << kind << ": " << f;
    }
}

// Runs `body` as a user who is not root (in a child process when the tests run as root, so
// that permissions hold); its result.
bool as_plain_user(const std::function<bool()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. In the child only the exit status gets back, so body must do its own comparing;
        // values it stores in captured variables are lost.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FileSave, AWritableFileInAFolderNotWritableIsRewrittenInPlace) {
    fs::create_directory("ro");
    // Mode 0666 lets the other user write the file, while 0555 on the folder forbids creating or
    // renaming entries in it. Only rewriting the existing file can succeed.
    put_file("ro/SEQ.men", file_of({kA}));
    ::chmod("ro/SEQ.men", 0666);
    ::chmod("ro", 0555);
    ::chmod(".", 0755);
    const std::string bytes = file_of({kB});
    EXPECT_TRUE(as_plain_user([&] { return replace_file("ro/SEQ.men", bytes); }));
    EXPECT_EQ(file_bytes("ro/SEQ.men"), bytes);
    EXPECT_EQ(mode_of("ro/SEQ.men"), 0666u);
    // a new file there cannot be made, and the reason is given
    EXPECT_TRUE(as_plain_user([&] {
        // Declared inside the lambda and compared there, since the text may exist only in the
        // child's memory.
        std::string why;
        return !replace_file("ro/NEW.men", bytes, &why) && why == std::strerror(EACCES);
    }));
    // a rewrite that fails says so
    file_write = [](int, const void*, std::size_t) -> long { return -1; };
    EXPECT_TRUE(as_plain_user([&] {
        std::string why;
        return !replace_file("ro/SEQ.men", bytes, &why) && why == "rewriting it in place failed: short write";
    }));
    EXPECT_EQ(std::distance(fs::directory_iterator("ro"), fs::directory_iterator()), 1);
    ::chmod("ro", 0755);
}

// What the folder held while the new data was written.
std::vector<std::string> seen_while_writing;
// Clears the list on each call, so it keeps the listing of the last write; sorted because
// directory order is unspecified.
long listing_writer(int fd, const void* data, std::size_t size) {
    seen_while_writing.clear();
    for (const auto& entry : fs::directory_iterator(".")) seen_while_writing.push_back(entry.path().filename());
    std::sort(seen_while_writing.begin(), seen_while_writing.end());
    return ::write(fd, data, size);
}

// Answers as a file system without unnamed files does, which sends the save down the path with a
// named new file.
int no_unnamed_files(const char*, unsigned) {
    errno = EOPNOTSUPP;
    return -1;
}

TEST_F(FileSave, NeverWritesThroughAPlantedLink) {
    fs::create_directory("other");
    // The very name this process's own save would use, so the link stands exactly in its way.
    const std::string fresh = fresh_name("SEQ.men", ::getpid());
    for (bool unnamed : {true, false}) {
        if (!unnamed) file_open_unnamed = no_unnamed_files;
        put_file("other/victim.txt", "secret");
        put_file("SEQ.men", file_of({kA}));
        fs::remove(fresh);
        fs::create_symlink("other/victim.txt", fresh);
        std::string why;
        EXPECT_FALSE(replace_file("SEQ.men", file_of({kB}), &why)) << unnamed;
        EXPECT_EQ(why, fresh + " exists");
        EXPECT_EQ(file_bytes("other/victim.txt"), "secret") << unnamed;
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kA})) << unnamed;
        // The link is left in place, whereas an ordinary file under this same name is cleared away
        // in the leftover test below.
        EXPECT_TRUE(fs::is_symlink(fresh)) << unnamed;
        // a link under the names of other saves is no reason to fail
        fs::remove(fresh);
        fs::create_symlink("other/victim.txt", "SEQ.men.new");
        fs::create_symlink("other/victim.txt", fresh_name("SEQ.men", 999999999));
        EXPECT_TRUE(save()) << unnamed;
        EXPECT_EQ(file_bytes("other/victim.txt"), "secret") << unnamed;
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kB})) << unnamed;
        fs::remove("SEQ.men.new");
        fs::remove(fresh_name("SEQ.men", 999999999));
    }
}

TEST_F(FileSave, TheNewFileIsUnnamedUntilFlushedOrUnderNewWhereTheSystemLacksThat) {
    for (bool unnamed : {true, false}) {
        put_file("SEQ.men", file_of({kA}));
        file_write = listing_writer;
        if (!unnamed) file_open_unnamed = no_unnamed_files;
        EXPECT_TRUE(save()) << unnamed;
        // An unnamed file has no folder entry, so the listing shows SEQ.men alone; the named one
        // appears under this process's fresh name.
        const std::vector<std::string> seen =
            unnamed ? std::vector<std::string>{"SEQ.men"} : std::vector<std::string>{"SEQ.men", fresh_name("SEQ.men", ::getpid())};
        EXPECT_EQ(seen_while_writing, seen);
        EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"});
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kB}));
    }
}

// A process that has ended: its id, not yet given to another.
pid_t ended_process() {
    // The child is waited for before its id is returned; until then it would linger as a zombie
    // and its id would still count as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(FileSave, TheLeftoverOfAnEndedSaveIsRemovedAndNothingElse) {
    const pid_t gone = ended_process();
    const std::string leftover = fresh_name("SEQ.men", gone);
    const std::string ours = fresh_name("SEQ.men", ::getpid());  // an ended process had this id too
    const std::string held = fresh_name("SEQ.men", ended_process());
    // Process 1 is always running, so this name belongs to a live process and must be kept.
    const std::string alive = fresh_name("SEQ.men", 1);
    for (bool unnamed : {true, false}) {
        if (!unnamed) file_open_unnamed = no_unnamed_files;
        put_file("SEQ.men", file_of({kA}));
        for (const std::string& name : {leftover, ours, held, alive}) put_file(name, "junk");
        put_file("SEQ.men.new", "the user's own");
        // "SEQ.men" has 7 characters, so substr(7) leaves just the ending of a leftover, here put
        // on a different file's name.
        put_file("OTHER.men" + leftover.substr(7), "another file's");
        fs::create_directory(fresh_name("SEQ.men", gone + 1000000));
        // flock belongs to the open file, not the process, so this lock also holds against the
        // save's own open of the same file in this process.
        const int lock = ::open(held.c_str(), O_RDONLY);  // a save at work in another namespace
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        EXPECT_TRUE(save()) << unnamed;
        ::close(lock);
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kB}));
        // Of the four junk files, leftover and ours must go; alive stays for its running process
        // and held for its lock. The folder stays though its name has the leftover form.
        std::vector<std::string> kept{"OTHER.men" + leftover.substr(7), "SEQ.men", "SEQ.men.new", alive,
                                      fresh_name("SEQ.men", gone + 1000000), held};
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(folder(), kept) << unnamed;
        fs::remove(held);
        fs::remove(alive);
    }
}

// A flush that the program is ended in, by the signal of the test.
int end_signal = 0;
int ending_sync(int fd) {
    struct stat st {};
    // Raises only on the regular file, which is flushed before the rename, so SEQ.men must still
    // hold kA afterwards.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::raise(end_signal);
    return ::fsync(fd);
}

TEST_F(FileSave, ASaveEndedBySignalLeavesNothingBesideTheFile) {
    struct Case {
        int sig;
        bool unnamed;  // the file system makes unnamed files
    };
    // SIGKILL is paired only with unnamed files: it cannot be caught, so no handler could remove a
    // named one, while the kernel discards an unnamed file when the process ends.
    const Case cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGINT, true}, {SIGKILL, true},
                          {SIGTERM, false}, {SIGHUP, false}, {SIGINT, false}};
    for (const Case& c : cases) {
        put_file("SEQ.men", file_of({kA}));
        const pid_t child = ::fork();
        if (child == 0) {
            // Handlers and replaced calls are set after the fork, so the test process keeps its
            // own.
            handle_end_signals();
            end_signal = c.sig;
            file_sync = ending_sync;
            if (!c.unnamed) file_open_unnamed = no_unnamed_files;
            replace_file("SEQ.men", file_of({kB}));
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child must die of the same signal, not exit after cleaning up; reaching _exit(0)
        // also fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.sig << " " << c.unnamed;
        EXPECT_EQ(folder(), std::vector<std::string>{"SEQ.men"}) << c.sig << " " << c.unnamed;
        EXPECT_EQ(file_bytes("SEQ.men"), file_of({kA}));
    }
}

}  // namespace
}  // namespace armpanel
