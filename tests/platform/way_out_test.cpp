// The way-out steps: taken once each, in order, on the program's own exit, on an end signal once
// the program reaches its next poll, and on a lost desktop; a second signal does not wait.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/program_end.h"
#include "platform/way_out.h"

namespace armpanel {
namespace {

int pipe_out = -1;  // the child tells the parent through it which steps ran
void first() { [[maybe_unused]] auto n = ::write(pipe_out, "1", 1); }
void second() { [[maybe_unused]] auto n = ::write(pipe_out, "2", 1); }

struct Ending {
    std::string steps;  // in the order they ran
    int status;         // as waitpid gives it
};

// Runs `body` in a child with the two steps added and the end signals handled.
template <class Body>
Ending in_child(Body body) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        pipe_out = fds[1];
        handle_end_signals();
        add_way_out_step(first);
        add_way_out_step(second);
        body();
        ::_exit(42);
    }
    ::close(fds[1]);
    Ending e{"", 0};
    char c;
    while (::read(fds[0], &c, 1) == 1) e.steps += c;
    ::close(fds[0]);
    ::waitpid(child, &e.status, 0);
    return e;
}

TEST(WayOut, AnEndSignalWaitsForThePollThenEndsAsTheSignalWould) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const Ending e = in_child([sig] {
            ::raise(sig);
            [[maybe_unused]] auto n = ::write(pipe_out, "p", 1);  // the program goes on to its poll
            end_if_signalled();
        });
        EXPECT_EQ(e.steps, "p12") << sig;
        EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == sig) << sig;
    }
}

TEST(WayOut, ASecondEndSignalEndsAtOnce) {
    const Ending e = in_child([] {
        ::raise(SIGTERM);
        ::raise(SIGINT);
        end_if_signalled();
    });
    EXPECT_EQ(e.steps, "");
    EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGINT);
}

TEST(WayOut, AProgramThatNeverPollsIsEndedWhenTheStepsAreOverdue) {
    const Ending e = in_child([] {
        ::raise(SIGHUP);
        ::raise(SIGALRM);  // what the alarm set at the signal gives kWayOutSeconds later
        ::_exit(0);
    });
    EXPECT_EQ(e.steps, "");
    EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGHUP);
}

TEST(WayOut, NoSignalNoEnd) {
    const Ending e = in_child([] {
        end_if_signalled();
        ::_exit(7);
    });
    EXPECT_EQ(e.steps, "");
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 7);
}

TEST(WayOut, ALostDesktopAndTheProgramsOwnExitTakeEachStepOnce) {
    const Ending lost = in_child([] { end_program_now(1); });
    EXPECT_EQ(lost.steps, "12");
    EXPECT_TRUE(WIFEXITED(lost.status) && WEXITSTATUS(lost.status) == 1);

    const Ending twice = in_child([] {
        take_way_out();
        take_way_out();
        remove_way_out_step(first);  // gone already: nothing happens
        end_program_now(3);
    });
    EXPECT_EQ(twice.steps, "12");
    EXPECT_TRUE(WIFEXITED(twice.status) && WEXITSTATUS(twice.status) == 3);
}

TEST(WayOut, WithoutStepsASignalEndsAtOnce) {
    const Ending e = in_child([] {
        remove_way_out_step(first);
        remove_way_out_step(second);
        ::raise(SIGTERM);
        ::_exit(0);
    });
    EXPECT_EQ(e.steps, "");
    EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == SIGTERM);
}

}  // namespace
}  // namespace armpanel
