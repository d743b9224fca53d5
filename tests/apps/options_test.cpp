/*
 * Tests command line parsing alone, without touching files or devices. Tables of argument lists go
 * through one helper; good lines are compared by card, port and help flag, bad ones by their exact
 * error text. Each servo protocol is a card kind of its own here, and the simulated card is the
 * default.
 */
#include "apps/options/options.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace armpanel {
namespace {

// The parser expects argv as main gets it, so a program name goes first and the count includes it.
OptionsParse parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"armpanel"};
    argv.insert(argv.end(), args);
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, CardChoices) {
    struct Case {
        std::initializer_list<const char*> args;
        CardKind card;
        // Empty for the cards that have no port; for the others, all that follows the first colon,
        // so ssc32:COM:3 gives COM:3.
        const char* port;
    };
    const Case cases[] = {
        {{}, CardKind::simulated, ""},
        {{"--card", "sim"}, CardKind::simulated, ""},
        {{"--card", "mem"}, CardKind::memory, ""},
        {{"--card=mem"}, CardKind::memory, ""},
        {{"--card", "maestro:/dev/ttyACM0"}, CardKind::maestro, "/dev/ttyACM0"},
        {{"--card", "ssc32:/dev/ttyUSB1"}, CardKind::ssc32, "/dev/ttyUSB1"},
        {{"--card=ssc32:COM:3"}, CardKind::ssc32, "COM:3"},  // only the first colon splits
        {{"--card", "mem", "--card", "sim"}, CardKind::simulated, ""},  // the last one counts
    };
    for (const Case& c : cases) {
        const OptionsParse p = parse(c.args);
        // The last argument labels a failure; an empty list has none to take.
        const std::string what = c.args.size() ? std::string(*(c.args.end() - 1)) : "(none)";
        ASSERT_TRUE(p.ok()) << what << ": " << p.error;
        EXPECT_EQ(p.options.card, c.card) << what;
        EXPECT_EQ(p.options.port, c.port) << what;
        EXPECT_FALSE(p.options.help) << what;
    }
}

TEST(Options, FaultsSayWhatWasWrong) {
    struct Case {
        std::initializer_list<const char*> args;
        const char* error;
    };
    // A known card name with an empty port, maestro:, is refused just like an unknown name, and
    // both are quoted back.
    const Case cases[] = {
        {{"--card"}, "--card needs sim, mem, maestro:PORT or ssc32:PORT"},
        {{"--card", "maestro:"}, "--card needs sim, mem, maestro:PORT or ssc32:PORT, not 'maestro:'"},
        {{"--card", "serial"}, "--card needs sim, mem, maestro:PORT or ssc32:PORT, not 'serial'"},
        {{"--card="}, "--card needs sim, mem, maestro:PORT or ssc32:PORT, not ''"},
        {{"--cards", "sim"}, "unknown option '--cards' (--help lists them)"},
        {{"sim"}, "unknown option 'sim' (--help lists them)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << *c.args.begin();
}

TEST(Options, HelpListsEveryCard) {
    // Help is recognised in its short form too, and after other options, not only as the first
    // argument.
    for (auto args : {std::initializer_list<const char*>{"--help"}, {"-h"}, {"--card", "mem", "--help"}})
        EXPECT_TRUE(parse(args).options.help);
    const std::string text = usage_text();
    for (const char* card : {"--card sim", "--card mem", "--card maestro:PORT", "--card ssc32:PORT", "--help"})
        EXPECT_NE(text.find(card), std::string::npos) << card;
}

}  // namespace
}  // namespace armpanel
