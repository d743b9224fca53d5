// A joint's feedback against its marks: a joint read turning the other way, and one that does not
// turn evenly with its pulse, are told apart from one whose feedback merely has its own zero.
#include "calibration/feedback_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace armpanel {
namespace {

TEST(FeedbackCheck, ReadingsAgainstTheMarks) {
    // the commanded angles of the marks (straight 0, the second 90) and of a test move
    const double moves[] = {-60, -20, 30, 60, 110};
    const struct {
        const char* name;
        double (*reads)(double commanded);
        bool reversed;
        double off_line_at_least, off_line_below;
    } cases[] = {
        {"as marked", [](double a) { return a; }, false, 0, 0.01},
        {"its own zero and scale", [](double a) { return 12 + 1.1 * a; }, false, 0, 0.01},
        {"turned the other way", [](double a) { return -a; }, true, 0, 0.01},
        {"within the tolerance", [](double a) { return a + 2 * std::sin(a / 20); }, false, 0, 4.1},
        {"bowed", [](double a) { return a + 15 * (1 - a * a / 8100); }, false, 10, 1e9},
    };
    for (const auto& c : cases) {
        std::vector<FeedbackReading> others;
        for (double a : moves) others.push_back({a, c.reads(a)});
        const FeedbackCheck check = check_feedback({0, c.reads(0)}, {90, c.reads(90)}, others);
        EXPECT_EQ(check.reversed, c.reversed) << c.name;
        EXPECT_GE(check.off_line, c.off_line_at_least) << c.name;
        EXPECT_LT(check.off_line, c.off_line_below) << c.name;
    }
}

TEST(FeedbackCheck, AFeedbackThatHardlyMovesIsNotCalledReversed) {
    // jitter of a unit against a second angle of 90: no direction can be read from it
    const FeedbackReading on_line[] = {{45, 0}};
    const FeedbackCheck c = check_feedback({0, 0.5}, {90, -0.5}, on_line);
    EXPECT_FALSE(c.reversed);
    EXPECT_NEAR(c.off_line, 0, 1e-9);
}

}  // namespace
}  // namespace armpanel
