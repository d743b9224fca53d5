#include "tests/support/servo_emulators.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace armpanel {

double ControllerEmulator::Servo::at(std::int64_t now_us) const {
    if (speed_qus_per_us <= 0 || now_us <= from_us) return speed_qus_per_us <= 0 ? target_qus : from_qus;
    const double step = speed_qus_per_us * static_cast<double>(now_us - from_us);
    const double gap = target_qus - from_qus;
    return std::fabs(gap) <= step ? target_qus : from_qus + (gap > 0 ? step : -step);
}

std::vector<std::uint8_t> ControllerEmulator::take(const std::uint8_t* data, std::size_t n, std::int64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint8_t> out;
    if (!answering_) return out;
    received_.insert(received_.end(), data, data + n);
    for (std::size_t i = 0; i < n; ++i) byte(data[i], now_us, out);
    return out;
}

void ControllerEmulator::set_answering(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    answering_ = on;
}

void ControllerEmulator::set_speed_us_per_s(double speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_qus_per_us_ = speed * 4 / 1e6;
}

int ControllerEmulator::position_qus(int channel, std::int64_t now_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::lround(servos_[channel].at(now_us)));
}

int ControllerEmulator::target_qus(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return servos_[channel].target_qus;
}

std::vector<std::uint8_t> ControllerEmulator::received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void ControllerEmulator::clear_received() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

void ControllerEmulator::set_target(int channel, int qus, std::int64_t now_us, int move_ms) {
    if (channel < 0 || channel >= kEmulatorChannels) return;
    Servo& s = servos_[channel];
    s.from_qus = s.at(now_us);
    s.from_us = now_us;
    s.target_qus = qus;
    s.speed_qus_per_us = move_ms > 0 ? std::fabs(qus - s.from_qus) / (move_ms * 1000.0) : speed_qus_per_us_;
}

void MaestroEmulator::set_input(int channel, int reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    is_input_[channel] = true;
    inputs_[channel] = reading;
}

void MaestroEmulator::byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) {
    if (b & 0x80) command_.clear();  // a command byte starts a new command
    else if (command_.empty()) return;  // data with no command: ignored
    command_.push_back(b);
    if (command_[0] == 0x84 && command_.size() == 4) {
        set_target(command_[1], command_[2] | (command_[3] << 7), now_us);
        command_.clear();
    } else if (command_[0] == 0x90 && command_.size() == 2) {
        const int ch = command_[1] % kEmulatorChannels;
        const int value = is_input_[ch] ? inputs_[ch] : static_cast<int>(std::lround(servos_[ch].at(now_us)));
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        command_.clear();
    } else if (command_[0] != 0x84 && command_[0] != 0x90) {
        command_.clear();
    }
}

void Ssc32Emulator::set_input(int input, int reading) {
    std::lock_guard<std::mutex> lock(mutex_);
    inputs_[input] = reading;
}

void Ssc32Emulator::byte(std::uint8_t b, std::int64_t now_us, std::vector<std::uint8_t>& out) {
    if (b == '\r') {
        line(now_us, out);
        line_.clear();
    } else {
        line_.push_back(static_cast<char>(b));
    }
}

void Ssc32Emulator::line(std::int64_t now_us, std::vector<std::uint8_t>& out) {
    const std::string& s = line_;
    if (s.rfind("QP", 0) == 0) {
        const int ch = std::atoi(s.c_str() + 2) % kEmulatorChannels;
        out.push_back(static_cast<std::uint8_t>(std::lround(servos_[ch].at(now_us) / 40.0)));
        return;
    }
    if (s.size() >= 2 && s[0] == 'V') {
        for (std::size_t i = 1; i < s.size(); i += 2)
            if (s[i - 1] == 'V' && s[i] >= 'A' && s[i] <= 'H') out.push_back(static_cast<std::uint8_t>(inputs_[s[i] - 'A']));
        return;
    }
    // "#<ch>P<pw>" groups, then an optional "T<ms>" for the whole line
    struct Group {
        int channel, pulse_us;
    };
    std::vector<Group> groups;
    int move_ms = 0;
    std::size_t i = 0;
    auto num = [&](std::size_t& at) {
        int v = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') v = v * 10 + (s[at++] - '0');
        return v;
    };
    while (i < s.size()) {
        if (s[i] == '#') {
            ++i;
            const int ch = num(i);
            if (i >= s.size() || s[i] != 'P') return;  // malformed: the line is ignored
            ++i;
            groups.push_back({ch, num(i)});
        } else if (s[i] == 'T') {
            ++i;
            move_ms = num(i);
        } else {
            return;
        }
    }
    for (const Group& g : groups) set_target(g.channel, g.pulse_us * 4, now_us, move_ms);
}

bool EmulatorLink::open(std::string& error) {
    if (!present_) {
        error = "no such device";
        return false;
    }
    open_ = true;
    ++opens_;
    inbox_.clear();
    return true;
}

bool EmulatorLink::send(const std::uint8_t* data, std::size_t n) {
    if (!open_ || !present_) return false;
    const std::vector<std::uint8_t> answer = emulator_.take(data, n, now_());
    std::vector<std::uint8_t>& to = holding_ ? held_ : inbox_;
    to.insert(to.end(), answer.begin(), answer.end());
    return true;
}

void EmulatorLink::hold_answers(bool on) {
    holding_ = on;
    if (on) return;
    inbox_.insert(inbox_.end(), held_.begin(), held_.end());
    held_.clear();
}

long EmulatorLink::receive(std::uint8_t* data, std::size_t n, unsigned) {
    if (!open_ || !present_) return -1;
    const std::size_t k = std::min(n, inbox_.size());
    std::copy(inbox_.begin(), inbox_.begin() + static_cast<long>(k), data);
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<long>(k));
    return static_cast<long>(k);
}

PtyController::PtyController(ControllerEmulator& emulator) : emulator_(emulator) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !::ptsname(master_)) {
        ::close(master_);
        master_ = -1;
        return;
    }
    device_ = ::ptsname(master_);
    keep_open_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (keep_open_ >= 0 && ::tcgetattr(keep_open_, &tio) == 0) {
        ::cfmakeraw(&tio);  // no echo of the answers before the port under test sets the same
        ::tcsetattr(keep_open_, TCSANOW, &tio);
    }
    thread_ = std::thread([this] { serve(); });
}

PtyController::~PtyController() {
    {
        std::lock_guard<std::mutex> lock(stop_mutex_);
        stop_ = true;
    }
    if (thread_.joinable()) thread_.join();
    if (keep_open_ >= 0) ::close(keep_open_);
    if (master_ >= 0) ::close(master_);
}

std::int64_t PtyController::now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void PtyController::serve() {
    std::uint8_t buffer[256];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stop_mutex_);
            if (stop_) return;
        }
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        const std::vector<std::uint8_t> answer = emulator_.take(buffer, static_cast<std::size_t>(n), now_us());
        if (!answer.empty() && ::write(master_, answer.data(), answer.size()) < 0) continue;
    }
}

}  // namespace armpanel
