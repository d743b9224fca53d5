// The one wrapper of the arm window's texts: cut at spaces, no line longer than asked.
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

}  // namespace
}  // namespace armpanel
