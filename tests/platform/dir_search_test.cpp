/*
 * Checks the DOS-style directory search, the case-blind lookup of one name and the lookup along
 * PATH, on real files in a temporary folder. DirSearch fills the current folder with names that
 * fit 8.3 and with entries to be left out, and its helpers run a search to the end and gather the
 * hits. PathSearch adds a second folder reached through PATH. The last test backdates the folder
 * between changes to show that lookups follow them.
 */
#include <fcntl.h>
#include <sys/stat.h>  // mkfifo, utimensat

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/platform/temp_dir.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

// Ordinary files with mixed-case 8.3 names, and entries that must never be reported.
class DirSearch : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        write("Alpha.men", "12345");
        write("beta.MEN", "");
        write("GAMMA.men", "1\n2\n");
        write("notes.txt", "x");
        write("README", "read me");
        // A link to an ordinary file counts as one, with the target's size: LINK.MEN is expected
        // with the 5 bytes of Alpha.men. The dangling link further down has no target and is left
        // out.
        fs::create_symlink("Alpha.men", "link.men");
        write("toolongname.men", "");   // base of 11 characters
        write("a.b.men", "");           // two dots
        write("x.mena", "");            // extension of 4
        write("a+b.men", "");           // characters no DOS name holds
        write("a b.men", "");
        write("a-b.m~n", "");
        write("{_$#}.men", "");          // characters DOS names allow
        write(".men", "");              // no base
        fs::create_directory("dir.men");
        fs::create_symlink("nowhere.men", "dangle.men");
        ASSERT_EQ(mkfifo("fifo.men", 0600), 0);
    }

    struct Hit {
        std::string name;
        long size;
        bool operator==(const Hit&) const = default;
    };
    // Runs one search to its end. findnext goes on from the blk that findfirst filled and
    // overwrites it, so each name is copied into a string before the next step. No match gives an
    // empty vector.
    static std::vector<Hit> all(const char* pattern) {
        std::vector<Hit> hits;
        ffblk blk;
        for (int r = findfirst(pattern, &blk, 0); r == 0; r = findnext(&blk)) hits.push_back({blk.ff_name, blk.ff_fsize});
        return hits;
    }
    static std::vector<std::string> names(const char* pattern) {
        std::vector<std::string> out;
        for (const Hit& h : all(pattern)) out.push_back(h.name);
        return out;
    }
};

TEST_F(DirSearch, ListsOrdinaryEightDotThreeFilesInUpperCaseSorted) {
    // The brace sorts last because its character code is above those of the capital letters. Sizes
    // are in bytes: the two short lines of GAMMA.men make 4.
    EXPECT_EQ(all("*.men"), (std::vector<Hit>{{"ALPHA.MEN", 5}, {"BETA.MEN", 0}, {"GAMMA.MEN", 4}, {"LINK.MEN", 5},
                                              {"{_$#}.MEN", 0}}));
}

TEST_F(DirSearch, MatchesAsDosDoes) {
    using Names = std::vector<std::string>;
    struct Case { const char* pattern; Names expected; };
    const Case cases[] = {
        {"*.MEN", {"ALPHA.MEN", "BETA.MEN", "GAMMA.MEN", "LINK.MEN", "{_$#}.MEN"}},
        {"?ETA.men", {"BETA.MEN"}},
        {"a*.*", {"A-B.M~N", "ALPHA.MEN"}},
        {"*", {"README"}},  // no extension in the pattern: names without one
        {"*.*", {"A-B.M~N", "ALPHA.MEN", "BETA.MEN", "GAMMA.MEN", "LINK.MEN", "NOTES.TXT", "README", "{_$#}.MEN"}},
        {"G????.men", {"GAMMA.MEN"}},
        {"BETA??.M?N", {"BETA.MEN"}},  // '?' also takes the blank after a short name
        {"*.t*", {"NOTES.TXT"}},
        {"gamma", {}},
        {"nomatch*.x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.pattern), c.expected) << c.pattern;
}

TEST_F(DirSearch, SearchEndsAndStaysEnded) {
    ffblk blk;
    ASSERT_EQ(findfirst("beta.men", &blk, 0), 0);
    EXPECT_EQ(findnext(&blk), -1);
    EXPECT_EQ(findnext(&blk), -1);
    EXPECT_EQ(findfirst("zzz*.*", &blk, 0), -1);
}

TEST_F(DirSearch, SearchesDoNotDisturbEachOther) {
    ffblk men, txt;
    ASSERT_EQ(findfirst("*.men", &men, 0), 0);
    ASSERT_EQ(findfirst("*.txt", &txt, 0), 0);
    EXPECT_STREQ(txt.ff_name, "NOTES.TXT");
    ASSERT_EQ(findnext(&men), 0);
    EXPECT_STREQ(men.ff_name, "BETA.MEN");
    EXPECT_EQ(findnext(&txt), -1);
    // Searches left unfinished: only the oldest ones are forgotten.
    ffblk abandoned[kOpenSearches];
    for (ffblk& b : abandoned) ASSERT_EQ(findfirst("*.men", &b, 0), 0);
    // The search in men still had GAMMA.MEN, LINK.MEN and {_$#}.MEN to give, so -1 here means it
    // was dropped to make room for the newer ones, not that it ran out.
    EXPECT_EQ(findnext(&men), -1);
    ASSERT_EQ(findnext(&abandoned[kOpenSearches - 1]), 0);
    EXPECT_STREQ(abandoned[kOpenSearches - 1].ff_name, "BETA.MEN");
}

TEST_F(DirSearch, SnapshotIsTakenAtFindfirst) {
    ffblk blk;
    ASSERT_EQ(findfirst("*.men", &blk, 0), 0);
    write("AAA.men", "");
    fs::remove("GAMMA.men");
    std::vector<std::string> rest;
    while (findnext(&blk) == 0) rest.push_back(blk.ff_name);
    // ALPHA.MEN came from findfirst, so the rest begins at BETA.MEN. GAMMA.MEN is still given
    // after its removal, and AAA.MEN does not appear.
    EXPECT_EQ(rest, (std::vector<std::string>{"BETA.MEN", "GAMMA.MEN", "LINK.MEN", "{_$#}.MEN"}));
}

TEST_F(DirSearch, FindInCurrentDirGivesTheActualNameOfAnOrdinaryFile) {
    struct Case { const char* asked; const char* found; };
    // Unlike findfirst, this gives the name as spelled on disk and has no 8.3 limit, so
    // toolongname.men is found. Null covers missing and empty names and whatever is no ordinary
    // file.
    const Case cases[] = {{"alpha.men", "Alpha.men"}, {"ALPHA.MEN", "Alpha.men"}, {"Alpha.men", "Alpha.men"},
                          {"Link.Men", "link.men"},   {"dir.men", nullptr},       {"fifo.men", nullptr},
                          {"dangle.men", nullptr},    {"missing.men", nullptr},   {"", nullptr},
                          {"toolongname.MEN", "toolongname.men"}};
    for (const Case& c : cases) {
        const char* found = find_in_current_dir(c.asked);
        if (c.found) {
            ASSERT_NE(found, nullptr) << c.asked;
            EXPECT_STREQ(found, c.found) << c.asked;
        } else {
            EXPECT_EQ(found, nullptr) << c.asked;
        }
    }
    write("ALPHA.men", "");  // an exact match wins over one that differs in case
    EXPECT_STREQ(find_in_current_dir("ALPHA.men"), "ALPHA.men");
    EXPECT_STREQ(find_in_current_dir("Alpha.men"), "Alpha.men");
}

class PathSearch : public DirSearch {
protected:
    std::string old_path_;
    // Tells a PATH that was unset from one that was empty, so TearDown can put back either.
    bool had_path_ = false;
    fs::path bin_;

    void SetUp() override {
        DirSearch::SetUp();
        if (const char* p = std::getenv("PATH")) {
            had_path_ = true;
            // Copied, since the setenv below may invalidate the pointer getenv returned.
            old_path_ = p;
        }
        bin_ = dir_ / "bin";
        fs::create_directory(bin_);
        std::ofstream(bin_ / "tool.men") << "t";
        std::ofstream(bin_ / "Alpha.men") << "other";
        fs::create_directory(bin_ / "sub.men");
        ::setenv("PATH", ("/nonexistent::" + bin_.string()).c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a changed PATH would reach tests that
        // run later.
        if (had_path_)
            ::setenv("PATH", old_path_.c_str(), 1);
        else
            ::unsetenv("PATH");
        DirSearch::TearDown();
    }
};

TEST_F(PathSearch, LooksInTheCurrentDirectoryThenAlongThePath) {
    struct Case { const char* file; std::string found; };
    const Case cases[] = {{"alpha.MEN", (dir_ / "Alpha.men").string()},  // current directory first, any case
                          {"tool.men", (bin_ / "tool.men").string()},
                          {"TOOL.MEN", ""},  // along the path the name is exact
                          {"sub.men", ""},   // directories are no files
                          {"dir.men", ""},
                          {"fifo.men", ""},
                          {"dangle.men", ""},
                          {"", ""}};
    for (const Case& c : cases) {
        const char* found = searchpath(c.file);
        // A null result becomes an empty string, which in the table means not found.
        EXPECT_EQ(found ? std::string(found) : std::string(), c.found) << c.file;
    }
}

// The folder's listing is kept while the folder is unchanged, and read again once it changes:
// a file made, renamed or removed in a folder last changed long ago is seen at once.
TEST_F(DirSearch, AKeptListingFollowsEveryChangeOfTheFolder) {
    const auto settle = [] {  // the folder as a user's is: its last change a minute ago
        // The first entry, the access time, is left alone; the second, the modification time, goes
        // back 60 seconds. A change made now then gives the folder a clearly different time, even
        // where file times are coarse. A failed ASSERT here leaves the lambda, not the test.
        timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, ".", times, 0), 0);
    };
    settle();
    EXPECT_STREQ(find_in_current_dir("alpha.MEN"), "Alpha.men");
    EXPECT_EQ(find_in_current_dir("delta.men"), nullptr);
    write("Delta.MEN", "new");
    EXPECT_STREQ(find_in_current_dir("delta.men"), "Delta.MEN");
    settle();
    fs::rename("Delta.MEN", "Epsilon.men");
    EXPECT_EQ(find_in_current_dir("delta.men"), nullptr);
    EXPECT_STREQ(find_in_current_dir("EPSILON.MEN"), "Epsilon.men");
    // The same rename seen through findfirst, which must not work from an older listing either.
    EXPECT_EQ(names("EPSILON.*"), std::vector<std::string>{"EPSILON.MEN"});
    settle();
    fs::remove("Epsilon.men");
    EXPECT_EQ(find_in_current_dir("epsilon.men"), nullptr);
    EXPECT_EQ(names("EPSILON.*"), std::vector<std::string>{});
}

}  // namespace
}  // namespace armpanel
