// The one wrapper of the arm window's texts and --help: cut at spaces, no line longer than asked.
#include <gtest/gtest.h>

#include "text/wrapped_lines.h"

namespace armpanel {
namespace {

TEST(WrappedLines, CutAtSpacesAndWhereAWordIsLongerThanALine) {
    struct Case {
        const char* text;
        std::size_t chars;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 10, {}},
        {"   ", 10, {}},
        {"short", 10, {"short"}},
        {"one two three", 7, {"one two", "three"}},
        {"one  two   three", 8, {"one  two", "three"}},  // the spaces at a cut dropped, those inside kept
        {"  lead", 10, {"lead"}},
        {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
        {"a b", 0, {"a", "b"}},  // no room still gives every character a line
        {"Calibrating 1 shoulder: 1600 us; to mark", 20, {"Calibrating 1", "shoulder: 1600 us;", "to mark"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped_lines(c.text, c.chars), c.lines) << '"' << c.text << "\" in " << c.chars;
}

TEST(IndentedText, HangsEveryLineAfterTheFirstAndKeepsTheWidth) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* first;
        const char* rest;
        const char* out;
    };
    const Case cases[] = {
        {"", 20, "  ", "    ", ""},
        {"one two", 20, "  ", "    ", "  one two\n"},
        {"one two three four", 12, "  ", "    ", "  one two\n    three\n    four\n"},
        {"one two three four", 12, "", "  ", "one two\n  three four\n"},  // the longer prefix sets the room
    };
    for (const Case& c : cases) EXPECT_EQ(indented_text(c.text, c.width, c.first, c.rest), c.out) << c.text;
}

}  // namespace
}  // namespace armpanel
