// Closing the window, on the program itself on the virtual clock: the exit question comes at
// once on a main screen, and after the dialog is cancelled inside one.
#include "backends/headless/headless_host.h"
#include "backends/window/close_request.h"

#include <gtest/gtest.h>

#include "tests/core/core_fixture.h"

namespace armpanel {
namespace {

// The headless host with a close request made once at a set time, and the main loop's passes
// handed to it as the window host hands them.
class ClosingHost final : public Host {
public:
    ClosingHost(HeadlessHost& inner, std::int64_t close_at_us) : inner_(inner), close_at_us_(close_at_us) {}
    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override {
        inner_.delay_ms(ms);
        close_if_due();
    }
    void poll(Poll what) override {
        if (what == Poll::main_loop_pass) close_.main_loop_pass();
        inner_.poll(what);
        close_if_due();
    }
    [[noreturn]] void end_program(int code) override { inner_.end_program(code); }

private:
    void close_if_due() {
        if (closed_ || inner_.now_us() < close_at_us_) return;
        closed_ = true;
        close_.requested();
    }
    HeadlessHost& inner_;
    std::int64_t close_at_us_;
    bool closed_ = false;
    CloseRequest close_;
};

class CloseRequestTest : public CoreTest {};

TEST_F(CloseRequestTest, TheExitQuestionFollowsWhereverTheWindowIsClosed) {
    struct Case {
        const char* name;
        int mod;
        int lines;
        const char* script;  // the close comes at 0.5 s, after what opens a dialog
        bool exits;          // the program ends (the exit question came and was answered)
    };
    const Case cases[] = {
        {"control screen, yes", 0, 0, "wait 1\nkey y\nwait 1\n", true},
        {"control screen, no: the program goes on", 0, 0, "wait 1\nkey n\nwait 1\n", false},
        {"edit screen", 1, 0, "wait 1\nkey y\nwait 1\n", true},
        {"save dialog", 1, 0, "key F6\nwait 1\nkey y\nwait 1\n", true},
        {"load dialog", 1, 0, "key F5\nwait 1\nkey y\nwait 1\n", true},
        {"line editor", 1, 1, "key Enter\nwait 1\nkey y\nwait 1\n", true},
        {"new sequence question", 1, 1, "key F4\nwait 1\nkey y\nwait 1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD = c.mod;
        Lines(c.lines);
        keyboard_reset();
        script(c.script);
        ClosingHost closing(host(), now_us() + 500'000);
        set_host(&closing);
        bool exited = false;
        try {
            for (;;) MainLoopPass();
        } catch (const ProgramExited& e) {
            exited = true;
            EXPECT_EQ(e.code, 0);
        } catch (const ScriptEnded&) {
        }
        set_host(&host());
        EXPECT_EQ(exited, c.exits);
    }
}

}  // namespace
}  // namespace armpanel
