// A private X server (Xvfb) for benchmarks that need a real window.
#pragma once
#include <string>

#include <sys/types.h>

namespace armpanel {

constexpr int kBenchScreenWidth = 1960;   // room for the frame at twice its size and the arm window
constexpr int kBenchScreenHeight = 1080;

class XvfbServer {
public:
    XvfbServer();  // starts Xvfb on a free display; display() is empty when it could not
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }

private:
    bool start();  // one try
    void stop();

    pid_t pid_ = -1;
    std::string display_;
};

// The one private server of the benchmarks, started at the first call, as DISPLAY for the
// processes started after (with SDL's own video driver); empty when it could not be started.
const std::string& bench_display();
// That server's process (its CPU is the desktop's share of the programs' work), or -1.
pid_t bench_server_pid();

}  // namespace armpanel
