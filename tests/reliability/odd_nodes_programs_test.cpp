// A FIFO, a device and a folder under the name of every file the three programs read or write:
// each program, run as the user runs it, ends at once (never waits on the node), says what the
// name holds, and leaves the node as it was.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/temp_dir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARMPANEL_UNDER_ASAN 1
#endif
#endif

namespace armpanel {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int status;
    std::string err;
};

std::string slurp(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// `command` run in the current folder with no desktop, ended after 10 s (status 124) if it waits.
Ran run(const std::string& command) {
    const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 " + command + " >out.txt 2>err.txt </dev/null";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("err.txt")};
}

const std::string kBin = ARMPANEL_BINARY_DIR;

// Makes `name` a node of this kind: "FIFO", "device" (a link to one) or "folder".
void make(const std::string& kind, const std::string& name) {
    fs::remove_all(name);
    if (kind == "FIFO") {
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    } else if (kind == "device") {
        fs::create_symlink("/dev/zero", name);
    } else {
        fs::create_directory(name);
    }
}

class OddNodes : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::ofstream("ok.men", std::ios::binary) << " 1 \r\n 1 \r\n 2 \r\n 3 \r\n 70 \r\n 70 \r\n 0 \r\n 6 \r\n 7 \r\n";
        std::ofstream("in.csv") << "line,ax0,ax1,ax2,ax3,ax4,ax5,time\n0,1,2,3,70,70,6,7\n";
        std::ofstream("script.txt") << "wait 0.1\nkey F8\nwait 0.5\n";  // to the edit screen
    }
};

TEST_F(OddNodes, NoProgramWaitsOnOneAndEachSaysWhatItIs) {
    struct Case {
        std::string node;     // the name made odd
        std::string command;  // in the folder, from the build folder's programs
        int status;
        std::string said;  // in stderr, with KIND for the node's kind
        bool written = false;  // a write names a link as such
    };
    const Case cases[] = {
        // the program at start: a picture the folder cannot read comes from the installed copy
        {"pannell2.gif", kBin + "/armpanel", 1, "pannell2.gif in " + fs::current_path().string() + " cannot be read (KIND)"},
        {"edit2.gif", kBin + "/armpanel-replay script.txt", 0, "edit2.gif in " + fs::current_path().string() + " cannot be read (KIND)"},
        {"log.txt", kBin + "/armpanel-replay --card-log log.txt script.txt", 2, "cannot create log.txt: KIND, not replaced", true},
        {"servo.txt", kBin + "/armpanel-seq check ok.men --servo servo.txt", 1, "cannot read servo.txt: KIND"},
        {"servo.txt", kBin + "/armpanel-seq plot ok.men -o p.png --servo servo.txt", 1, "cannot read servo.txt: KIND"},
        {"arm.txt", kBin + "/armpanel-seq tip ok.men --arm arm.txt", 1, "arm.txt: KIND"},
        {"p.png", kBin + "/armpanel-seq plot ok.men -o p.png", 1, "cannot write p.png: KIND, not replaced", true},
        {"X.men", kBin + "/armpanel-seq import in.csv -o X.men", 1, "cannot write X.men: KIND, not replaced", true},
        {"X.men", kBin + "/armpanel-seq show X.men", 1, "X.men: cannot be read as an ordinary file (KIND)"},
        {"in.csv", kBin + "/armpanel-seq import in.csv -o X.men", 1, "in.csv: KIND"},
    };
    for (const std::string kind : {"FIFO", "device", "folder"}) {
        const std::string named = kind == "device" ? "a device" : "a " + kind;
        for (const Case& c : cases) {
            const std::string keep = fs::exists(c.node) && !fs::is_directory(c.node) ? slurp(c.node) : "";
            make(kind, c.node);
            const fs::file_type type = fs::symlink_status(c.node).type();
            const Ran r = run(c.command);
            std::string said = c.said;
            said.replace(said.find("KIND"), 4, c.written && kind == "device" ? "a link to a device" : named);
            EXPECT_EQ(r.status, c.status) << kind << ": " << c.command << "\n" << r.err;
            EXPECT_NE(r.err.find(said), std::string::npos) << kind << ": " << c.command << "\n" << r.err;
            EXPECT_EQ(fs::symlink_status(c.node).type(), type) << kind << ": " << c.command << ": the node stays";
            fs::remove_all(c.node);
            if (!keep.empty()) std::ofstream(c.node, std::ios::binary) << keep;
        }
    }
}

// Memory the system will not give: the program's own message and status 1, never an abort.
TEST_F(OddNodes, OutOfMemoryEndsWithTheProgramsOwnMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(ARMPANEL_UNDER_ASAN)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
    const Ran r = run("sh -c 'ulimit -v 100000; exec " + kBin + "/armpanel-seq plot ok.men -o p.png --size 4096x4096'");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "armpanel-seq: out of memory\n");
    EXPECT_FALSE(fs::exists("p.png"));
}

}  // namespace
}  // namespace armpanel
