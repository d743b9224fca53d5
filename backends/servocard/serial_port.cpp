/*
 * Carries bytes over a termios device through one descriptor, fd_, which open() sets as its last
 * step and close() resets to -1. While it is -1, send() and receive() report failure, and drain()
 * and discard_input() do nothing. Failed transfers leave the descriptor open, so the caller closes
 * or reopens the link.
 */
#include "backends/servocard/serial_port.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "backends/servocard/low_latency.h"
#include "backends/servocard/port_access.h"

namespace armpanel {
namespace {

// A rate without its own case, such as 4800, runs at 115200.
speed_t speed_of(int baud) {
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 230400: return B230400;
    default: return B115200;
    }
}

// Unaffected by changes to the wall clock, so receive() can build its deadline on it; 2 s and
// 345,678,901 ns give 2345.
std::int64_t monotonic_ms() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

bool SerialPort::open(std::string& error) {
    // Releases the old descriptor and its locks first, so that reopening neither leaks it nor
    // finds the port in use by itself.
    close();
    const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == EACCES ? no_access_message(device_) : "cannot open " + device_ + ": " + std::strerror(errno);
        return false;
    }
    // The reason as a view: a literal stays whole in the program, not built in pieces.
    auto fail = [&](std::string_view why) {
        error = device_ + ": ";
        error += why;
        ::close(fd);
        return false;
    };
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail("not a serial port");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail("in use by another program");
    if (::ioctl(fd, TIOCEXCL) != 0) return fail(std::string("cannot be held exclusively: ") + std::strerror(errno));
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem status lines, and CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed_of(baud_));
    ::cfsetospeed(&tio, speed_of(baud_));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail(std::string("cannot be set up: ") + std::strerror(errno));
    ::tcflush(fd, TCIOFLUSH);
    low_latency_ = request_low_latency(fd);  // answers not held back by a USB adapter's timer
    fd_ = fd;
    return true;
}

// While closed, this only stores the rate for the next open(). On an open port, TCSADRAIN lets
// bytes already written leave at the old rate, and input received before the change is then
// dropped.
void SerialPort::set_baud(int baud) {
    baud_ = baud;
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) return;
    ::cfsetispeed(&tio, speed_of(baud_));
    ::cfsetospeed(&tio, speed_of(baud_));
    ::tcsetattr(fd_, TCSADRAIN, &tio);
    ::tcflush(fd_, TCIFLUSH);
}

void SerialPort::close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::send(const std::uint8_t* data, std::size_t n) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else {
            // the rest of a command cut short would garble the next one: count the link as lost
            return false;
        }
    }
    return true;
}

// A timeout returns what came: 2 if 2 of 4 bytes arrived. With wait_ms 0 it takes only what is
// already there.
long SerialPort::receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) {
    if (fd_ < 0) return -1;
    std::size_t got = 0;
    const std::int64_t deadline = monotonic_ms() + wait_ms;
    while (got < n) {
        const ssize_t r = ::read(fd_, data + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            continue;
        }
        // raw mode with no minimum reads 0 when nothing is there; an error is the port gone
        if (r < 0 && errno != EAGAIN && errno != EINTR) return -1;
        // Measured against one deadline, so bytes trickling in don't extend the wait: after 15 of
        // 20 ms, 5 remain.
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return -1;
    }
    return static_cast<long>(got);
}

void SerialPort::drain() {
    if (fd_ >= 0) ::tcdrain(fd_);
}

void SerialPort::discard_input() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace armpanel
