#include "bench/xvfb_server.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace armpanel {

namespace {
constexpr int kTries = 5;  // a server whose display cannot be opened is replaced this often
}

XvfbServer::XvfbServer() {
    for (int i = 0; i < kTries && !start(); ++i) stop();
}

XvfbServer::~XvfbServer() { stop(); }

// Starts a server and checks that its display opens (a display another server also answers to
// may not).
bool XvfbServer::start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(kBenchScreenWidth) + "x" + std::to_string(kBenchScreenHeight) + "x24";
        if (!std::freopen("/dev/null", "w", stderr)) std::perror("/dev/null");
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        return false;
    }
    // Xvfb writes its display number once it accepts connections.
    char text[32] = {};
    const ssize_t n = ::read(fds[0], text, sizeof text - 1);
    ::close(fds[0]);
    if (n <= 0) return false;
    display_ = ":" + std::to_string(std::stoi(text));
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

namespace {
XvfbServer& bench_server() {
    static XvfbServer server;
    return server;
}
}  // namespace

pid_t bench_server_pid() { return bench_server().display().empty() ? -1 : bench_server().pid(); }

const std::string& bench_display() {
    XvfbServer& server = bench_server();
    if (!server.display().empty()) {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
    }
    return server.display();
}

void XvfbServer::stop() {
    display_.clear();
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace armpanel
