/*
 * Turns short argument lists into options through parse, then compares the fields, or the exact
 * error text, with tables of cases. Messages about the card are built from card_choices, so they
 * follow the protocol table instead of a copy of its wording. The last two tests go on to
 * enter_folder, which acts on the folder name that parsing leaves as typed. That call changes the
 * current folder of the whole process, and one of the tests also changes HOME, so there the order
 * of the steps matters.
 */
#include "apps/options/options.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

// Puts a program name at argv[0], so the arguments under test start at index 1 as in a real start.
// No null pointer follows the last argument, so the parser has to go by the count.
OptionsParse parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"armpanel"};
    argv.insert(argv.end(), args);
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, CardChoices) {
    struct Case {
        std::initializer_list<const char*> args;
        CardKind card;
        const char* port;
        // Rows for the other cards leave this out; it is compared only where the card is a servo
        // controller.
        ServoProtocol protocol = ServoProtocol::maestro;
    };
    // The argument arrays behind the initializer lists live as long as cases, because they are
    // bound in its own initialisation. A list assigned to a row later would be left pointing at a
    // dead array.
    const Case cases[] = {
        {{}, CardKind::simulated, ""},
        {{"--card", "sim"}, CardKind::simulated, ""},
        {{"--card", "mem"}, CardKind::memory, ""},
        {{"--card=mem"}, CardKind::memory, ""},
        {{"--card", "maestro:/dev/ttyACM0"}, CardKind::servo, "/dev/ttyACM0", ServoProtocol::maestro},
        {{"--card", "ssc32:/dev/ttyUSB1"}, CardKind::servo, "/dev/ttyUSB1", ServoProtocol::ssc32},
        {{"--card=ssc32:COM:3"}, CardKind::servo, "COM:3", ServoProtocol::ssc32},  // only the first colon splits
        {{"--card", "mem", "--card", "sim"}, CardKind::simulated, ""},  // the last one counts
        {{"--card", "maestro"}, CardKind::servo, "", ServoProtocol::maestro},  // no port: it is looked for
        {{"--card", "ssc32:auto"}, CardKind::servo, "", ServoProtocol::ssc32},
        {{"--card=ssc32"}, CardKind::servo, "", ServoProtocol::ssc32},
    };
    for (const Case& c : cases) {
        const OptionsParse p = parse(c.args);
        // The last argument labels a failing row, for example 'ssc32:auto'. An empty list has no
        // last element to read, hence the check of the size.
        const std::string what = c.args.size() ? std::string(*(c.args.end() - 1)) : "(none)";
        ASSERT_TRUE(p.ok()) << what << ": " << p.error;
        EXPECT_EQ(p.options.card, c.card) << what;
        EXPECT_EQ(p.options.port, c.port) << what;
        if (c.card == CardKind::servo) {
            EXPECT_EQ(p.options.servo_protocol, c.protocol) << what;
        }
        EXPECT_FALSE(p.options.help) << what;
    }
}

// --card takes the two cards and every servo controller of the protocol table, each with or without its port.
TEST(Options, TheCardChoicesAreTheProtocolTables) {
    // rfind from position 0 can match only at the start, so this asks that the text begins with
    // the two cards that are no servo controllers.
    EXPECT_EQ(card_choices().rfind("sim, mem, ", 0), 0u) << card_choices();
    for (ServoProtocol p : kAllServoProtocols) {
        const std::string name(servo_dialect(p).name);
        EXPECT_NE(card_choices().find(name + "[:PORT]"), std::string::npos) << name;
        // The joined text is a temporary that lasts to the end of this declaration, long enough
        // for the parse to read through its pointer.
        const OptionsParse with_port = parse({"--card", (name + ":/dev/ttyX").c_str()});
        ASSERT_TRUE(with_port.ok()) << with_port.error;
        EXPECT_EQ(with_port.options.servo_protocol, p);
    }
}

TEST(Options, FaultsSayWhatWasWrong) {
    struct Case {
        std::initializer_list<const char*> args;
        std::string error;
    };
    const std::string needs = "--card needs " + card_choices();
    // A missing value and an empty one are told apart: "--card" as the last word gets the bare
    // text, while "--card=" has the empty value quoted after it. A port left empty after the colon
    // is refused too, though a controller's name without a colon is accepted.
    const Case cases[] = {
        {{"--card"}, needs},
        {{"--card", "maestro:"}, needs + ", not 'maestro:'"},
        {{"--card", "serial"}, needs + ", not 'serial'"},
        {{"--card="}, needs + ", not ''"},
        {{"--cards", "sim"}, "unknown option '--cards' (--help lists them)"},
        {{"sim"}, "unknown option 'sim' (--help lists them)"},
        {{"--card", "maestro2"}, needs + ", not 'maestro2'"},
        {{"a.men", "b.men"}, "one sequence file at most, not also 'b.men'"},
        {{"a.men", "--", "b.men"}, "one sequence file at most, not also 'b.men'"},
        {{"--", "--help"}, "'--help' is not a sequence file (NAME.men)"},
    };
    // The label reads the first argument without a check, so a row here must have at least one.
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << *c.args.begin();
}

// --mount AXIS:OFFSET:SCALE, repeatable, on the simulated card only.
TEST(Options, MountsOfTheSimulatedArm) {
    struct Case {
        std::initializer_list<const char*> args;
        std::vector<ArmMount> mounts;
    };
    // "3:-255:-4" sits on the lower limits of offset and scale, and "5:0:4" on the highest axis
    // and the upper limit of scale, so the limits themselves must be accepted. A row without a
    // fourth number expects whatever bow ArmMount has when none is given.
    const Case cases[] = {
        {{"--mount", "2:5:-1"}, {{2, 5, -1}}},
        {{"--mount=0:12:1", "--mount", "1:-8.5:1.1"}, {{0, 12, 1}, {1, -8.5, 1.1}}},
        {{"--card", "sim", "--mount", "5:0:4"}, {{5, 0, 4}}},
        {{"--mount", "3:-255:-4"}, {{3, -255, -4}}},
        {{"--mount", "1:0:1:12.5"}, {{1, 0, 1, 12.5}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const OptionsParse p = parse(c.args);
        const std::string what = c.args.size() ? std::string(*(c.args.end() - 1)) : "(none)";
        ASSERT_TRUE(p.ok()) << what << ": " << p.error;
        // The sizes must agree before the loop, which indexes the parsed mounts by the expected
        // count and would read past the end of a shorter list.
        ASSERT_EQ(p.options.mounts.size(), c.mounts.size()) << what;
        for (std::size_t i = 0; i < c.mounts.size(); ++i) {
            EXPECT_EQ(p.options.mounts[i].axis, c.mounts[i].axis) << what;
            EXPECT_EQ(p.options.mounts[i].offset, c.mounts[i].offset) << what;
            // Compared exactly, so 1.1 read from text has to be the same number as the literal
            // 1.1.
            EXPECT_EQ(p.options.mounts[i].scale, c.mounts[i].scale) << what;
            EXPECT_EQ(p.options.mounts[i].bow, c.mounts[i].bow) << what;
        }
    }
    EXPECT_NE(usage_text().find("--mount AXIS:OFFSET:SCALE[:BOW]"), std::string::npos);
}

TEST(Options, AMountThatCannotBeIsRefused) {
    const std::string needs =
        "--mount needs AXIS:OFFSET:SCALE[:BOW] (axis 0-5, offset and bow -255..255 axis units, scale -4..4, not 0)";
    struct Case {
        std::initializer_list<const char*> args;
        std::string error;
    };
    // Several values lie just past a limit, such as axis 6 and bow 256. "nan" needs a row of its
    // own because every ordering comparison with it is false, so a test for too small or too large
    // would let it through. "-1:0:1" shows that a word starting with a dash is still taken as the
    // option's value. The last two rows give the card before and after the mount: the answer is
    // the same, so it can't be settled before all the words are read.
    const Case cases[] = {
        {{"--mount"}, needs},
        {{"--mount", "2:5"}, needs + ", not '2:5'"},
        {{"--mount", "6:0:1"}, needs + ", not '6:0:1'"},
        {{"--mount", "-1:0:1"}, needs + ", not '-1:0:1'"},
        {{"--mount", "2:0:0"}, needs + ", not '2:0:0'"},
        {{"--mount", "2:0:4.5"}, needs + ", not '2:0:4.5'"},
        {{"--mount", "2:300:1"}, needs + ", not '2:300:1'"},
        {{"--mount", "2:x:1"}, needs + ", not '2:x:1'"},
        {{"--mount", "2:5:-1:0:1"}, needs + ", not '2:5:-1:0:1'"},
        {{"--mount", "2:5:-1:256"}, needs + ", not '2:5:-1:256'"},
        {{"--mount", "2:5:-1:"}, needs + ", not '2:5:-1:'"},
        {{"--mount", "2::1"}, needs + ", not '2::1'"},
        {{"--mount", "2:nan:1"}, needs + ", not '2:nan:1'"},
        {{"--mount="}, needs + ", not ''"},
        {{"--mount", "2:5:-1", "--mount", "2:0:1"}, "--mount gives axis 2 twice"},
        {{"--card", "maestro", "--mount", "2:5:-1"}, "--mount is for the simulated card (--card sim)"},
        {{"--mount", "2:5:-1", "--card", "mem"}, "--mount is for the simulated card (--card sim)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << *(c.args.end() - 1);
}

TEST(Options, TheArmViewIsOnUnlessTurnedOff) {
    EXPECT_TRUE(parse({}).options.arm_view);
    EXPECT_TRUE(parse({"--card", "mem"}).options.arm_view);
    // The switch takes no value: the "--card" after it must still be read as an option, which the
    // check of the card below confirms.
    const OptionsParse off = parse({"--no-arm-view", "--card", "sim"});
    ASSERT_TRUE(off.ok()) << off.error;
    EXPECT_FALSE(off.options.arm_view);
    EXPECT_EQ(off.options.card, CardKind::simulated);
    EXPECT_NE(usage_text().find("--no-arm-view"), std::string::npos);
}

// Asks opens_arm_view, the answer drawn from the options, where the test above reads the arm_view
// field itself.
TEST(Options, TheArmViewOpensOnEveryCardUnlessTurnedOff) {
    struct Case {
        std::initializer_list<const char*> args;
        bool opens;
    };
    const Case cases[] = {
        {{}, true},
        {{"--card", "sim"}, true},
        {{"--no-arm-view"}, false},
        {{"--card", "mem"}, true},
        {{"--card", "maestro:/dev/ttyACM0"}, true},
        {{"--card", "ssc32:/dev/ttyUSB0"}, true},
        {{"--card", "ssc32:/dev/ttyUSB0", "--no-arm-view"}, false},
    };
    for (const Case& c : cases) {
        const OptionsParse p = parse(c.args);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.options.opens_arm_view(), c.opens) << (c.args.size() ? *(c.args.end() - 1) : "(none)");
    }
}

TEST(Options, HelpListsEveryCard) {
    // The first element is written with its type so that the element type of the outer list can be
    // deduced; the bare braces after it then convert to that type.
    for (auto args : {std::initializer_list<const char*>{"--help"}, {"-h"}, {"--card", "mem", "--help"}})
        EXPECT_TRUE(parse(args).options.help);
    const std::string text = usage_text();
    for (const char* card : {"--card sim", "--card mem", "--card maestro[:PORT]", "--card ssc32[:PORT]", "--ports", "--help",
                             "servo.txt(5)", "arm.txt(5)"})
        EXPECT_NE(text.find(card), std::string::npos) << card;
}

TEST(Options, FolderAndVersion) {
    EXPECT_EQ(parse({"--folder", "/tmp/x"}).options.folder, "/tmp/x");
    // The "~" comes through parsing unchanged; expanding it is left to enter_folder.
    EXPECT_EQ(parse({"--folder=~/armpanel", "--card", "mem"}).options.folder, "~/armpanel");
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_TRUE(parse({"--ports"}).options.list_ports);
    EXPECT_FALSE(parse({}).options.list_ports);
    EXPECT_EQ(parse({"--card", "mem", "work/PICK.men"}).options.start_file, "work/PICK.men");
    EXPECT_EQ(parse({"--", "-PICK.men"}).options.start_file, "-PICK.men");  // after "--", a dash starts a name
    // No value, an empty one after "=" and an empty word of its own all give one message, with
    // nothing quoted, unlike --card.
    for (auto args : {std::initializer_list<const char*>{"--folder"}, {"--folder="}, {"--folder", ""}})
        EXPECT_EQ(parse(args).error, "--folder needs a folder");
    const std::string text = usage_text();
    for (const char* option : {"--folder DIR", "--version"}) EXPECT_NE(text.find(option), std::string::npos) << option;
    // ARMPANEL_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version_text(), "armpanel " ARMPANEL_VERSION "\n");
}

TEST(Options, EnterFolderMakesItAndExpandsHome) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const ScratchFolder scratch("home");
    const fs::path home = scratch / "home";  // made by the first enter_folder
    const char* old_home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the text getenv pointed to. After that old_home
    // is only tested for null.
    const std::string saved = old_home ? old_home : "";
    ::setenv("HOME", home.c_str(), 1);
    std::string error;
    EXPECT_TRUE(enter_folder("~/armpanel/work", error)) << error;
    EXPECT_EQ(fs::current_path(), home / "armpanel" / "work");
    EXPECT_TRUE(enter_folder((home / "armpanel").string(), error)) << error;  // one that exists
    EXPECT_EQ(fs::current_path(), home / "armpanel");
    // The stream is a temporary, closed at the end of this statement, so the file is there for the
    // next call.
    std::ofstream(home / "file") << "x";
    EXPECT_FALSE(enter_folder((home / "file" / "sub").string(), error));  // a file in the way
    // Only the start of the message is fixed; the reason after the colon is left open.
    EXPECT_EQ(error.rfind("--folder " + (home / "file" / "sub").string() + ": ", 0), 0u) << error;
    // A refused folder leaves the current one as it was.
    EXPECT_EQ(fs::current_path(), home / "armpanel");
    // The current folder belongs to the process, so later tests would otherwise start inside the
    // scratch home.
    fs::current_path(before);
    if (old_home) ::setenv("HOME", saved.c_str(), 1);
}

TEST(Options, EnterFolderExpandsAUsersHomeAndNamesADanglingLink) {
    namespace fs = std::filesystem;
    const InScratchFolder in_scratch("folders");
    const fs::path& scratch = in_scratch.path();
    // "~name" can succeed only with an account this machine knows, so the test uses the one it
    // runs under.
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const std::string user = me->pw_name;
    // the user's own home, which exists: nothing is made in it (making folders under a "~" is
    // the HOME test's, in a scratch home)
    std::string error;
    for (const std::string& folder : {"~" + user, "~" + user + "/"}) {
        EXPECT_TRUE(enter_folder(folder, error)) << folder << ": " << error;
        // The system reports the current folder with links resolved, so a home reached through a
        // link must be resolved as well before the two are compared.
        EXPECT_EQ(fs::current_path(), fs::canonical(me->pw_dir)) << folder;
        // Back to the scratch folder in each round, since the relative names further down, "work"
        // and "gone", are meant to lie there.
        fs::current_path(scratch);
        EXPECT_FALSE(fs::exists(scratch / ("~" + user))) << folder << " made literally";
    }

    EXPECT_FALSE(enter_folder("~no-such-user-armpanel/x", error));
    EXPECT_EQ(error, "--folder ~no-such-user-armpanel/x: no user named no-such-user-armpanel");
    EXPECT_FALSE(fs::exists(scratch / "~no-such-user-armpanel"));

    // The target comes first: "work" points to "gone", which is never made.
    fs::create_symlink("gone", "work");
    for (const std::string folder : {"work", "work/sub"}) {
        EXPECT_FALSE(enter_folder(folder, error)) << folder;
        // For "work/sub" the message names "work", the part of the path that is the broken link,
        // and not the whole path.
        EXPECT_EQ(error, "--folder " + folder + ": work is a dangling link (to gone)");
    }
    EXPECT_FALSE(fs::exists("gone"));

    // a link the user may not follow is no dangling link: the system's reason is given
    if (::geteuid() == 0) {
        // Root would not be refused, so the rights have to be dropped, and a process that has
        // given them up this way can't take them back. A child does it, leaving the test program
        // as it was.
        const pid_t child = ::fork();
        if (child == 0) {
            std::string why;
            // The group goes first: once the user is changed, the process may no longer change its
            // group.
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped && !enter_folder("/proc/1/root", why) && why == "--folder /proc/1/root: Permission denied" ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal has no exit status to read, so WIFEXITED is asked first and
        // such an end counts as a failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "--folder /proc/1/root as another user";
    }
}

}  // namespace
}  // namespace armpanel
