/*
 * Checks how settings text is split into numbered lines of words, how errors found in it are
 * listed, and which files are read at all. The first three tests work on strings in memory. The
 * last goes through the file system in a scratch folder and checks found, error and text size
 * together, because a missing file and a refused one are reported differently. It also lowers the
 * process's descriptor limit for a while and puts it back.
 */
#include "platform/line_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/temp_dir.h"
#include "text/escaped.h"

namespace armpanel {
namespace {

// The lines as "NUMBER:word|word", so a case reads as one string.
std::vector<std::string> described(std::string_view text) {
    std::vector<std::string> out;
    for (const TextLine& l : text_lines(text)) {
        std::string d = std::to_string(l.number) + ":";
        for (std::size_t i = 0; i < l.words.size(); ++i) d += (i ? "|" : "") + std::string(l.words[i]);
        out.push_back(d);
    }
    return out;
}

TEST(LineFile, SplitsWordsAtAnyWhiteSpaceAndCutsCommentsAnywhere) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"base -10 10\n\f\n", {"1:base|-10|10"}},  // a line of a form feed holds no word
        {"\v\nelbow\v1\f2\n", {"2:elbow|1|2"}},
        {"  a\tb \r\n\r\nc", {"1:a|b", "3:c"}},  // CR LF, and a last line without its end
        {"bend      -90   90     # mean of axes 3 and 4\n", {"1:bend|-90|90"}},
        {"wait 0.2  # settle\n# all comment\n   # indented\nx#y", {"1:wait|0.2", "4:x"}},
        {"", {}},
        {"\n\n\n", {}},
        {"a 1\rb 2\r\rc", {"1:a|1", "2:b|2", "4:c"}},  // a CR alone ends a line too
        {"a\r\n\rb\n", {"1:a", "3:b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(described(c.text), c.lines) << escaped(c.text);
}

TEST(LineFile, TheRestOfALineRunsFromOneSeparatorAfterAWordToTheLastWord) {
    // Two spaces follow the first "type": one is dropped as the separator and the other stays in "
    // a b", while the spaces before the comment go.
    const std::vector<TextLine> lines = text_lines("type  a b  # note\ntype\ntype x\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].after_word(0), " a b");
    EXPECT_EQ(lines[1].after_word(0), "");
    EXPECT_EQ(lines[2].after_word(0), "x");
    // An index past the last word gives an empty rest.
    EXPECT_EQ(lines[2].after_word(5), "");
}

TEST(LineFile, ErrorsAreNamedEscapedAndCountedPastTwenty) {
    LineErrors one("arm.txt");
    // The length 21 is given because the text holds a NUL, at which a plain C string would end.
    one.add(3, std::string("unknown joint 'a\0b\x1b\xff'", 21));
    one.add_file("a FIFO: not read");
    EXPECT_EQ(one.lines(), (std::vector<std::string>{"arm.txt:3: unknown joint 'a\\0b\\x1b\\xff'",
                                                     "arm.txt: a FIFO: not read"}));
    LineErrors many("servo\n.txt");
    // The first 20 are listed and the others only counted: 100000 - 20 = 99980 in the closing
    // line.
    for (int i = 1; i <= 100000; ++i) many.add(i, "bad");
    const std::vector<std::string> lines = many.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLineFileMaxErrors) + 1);
    EXPECT_EQ(lines[19], "servo\\n.txt:20: bad");
    EXPECT_EQ(lines[20], "servo\\n.txt: and 99980 more");
    EXPECT_EQ(many.count(), 100000);
}

class LineFileRead : public TempDirTest {};

TEST_F(LineFileRead, ReadsOnlyAnOrdinaryFileOfBoundedSize) {
    write("plain.txt", "base 1 2\n");
    ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", "zero.txt"), 0);
    ASSERT_EQ(::symlink("plain.txt", "link.txt"), 0);
    std::filesystem::create_directory("folder.txt");
    // One byte over the bound is refused, exactly the bound is read.
    write("large.txt", std::string(kLineFileMaxBytes + 1, '#'));
    write("at_bound.txt", std::string(kLineFileMaxBytes, '#'));
    struct Case {
        const char* name;
        bool found;
        std::string error;  // "" when read
        std::size_t size;
    };
    const Case cases[] = {
        {"plain.txt", true, "", 9},
        {"link.txt", true, "", 9},
        {"missing.txt", false, "", 0},
        {"fifo.txt", true, "a FIFO: not read", 0},  // never waits for a writer
        {"zero.txt", true, "a device: not read", 0},
        {"folder.txt", true, "a folder: not read", 0},
        {"large.txt", true, "too large (1048577 bytes; at most 1048576): not read", 0},
        {"at_bound.txt", true, "", kLineFileMaxBytes},
    };
    for (const Case& c : cases) {
        const LineFile f = read_line_file(c.name);
        EXPECT_EQ(f.found, c.found) << c.name;
        EXPECT_EQ(f.error, c.error) << c.name;
        EXPECT_EQ(f.text.size(), c.size) << c.name;
    }
    // at the descriptor limit: a missing file is still only missing, one that is there says why
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit low = before;
    // Only the soft limit drops; the hard one stays, so the old value can be set again without
    // privilege.
    low.rlim_cur = 256;  // reached at once
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("plain.txt", O_RDONLY)) >= 0;) held.push_back(fd);
    // Both reads run while every descriptor is taken, and no ASSERT comes before the limit is
    // restored, since a failing one would leave the test with it still low.
    const LineFile missing = read_line_file("missing.txt"), there = read_line_file("plain.txt");
    for (const int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.error, "");
    EXPECT_TRUE(there.found);
    EXPECT_EQ(there.error, "Too many open files: not read");
}

}  // namespace
}  // namespace armpanel
