// A serial device opened raw, exclusively and without blocking: termios raw mode at the baud
// rate given, TIOCEXCL and an advisory lock against other programs, no modem control, and the
// driver's low-latency flag where it takes it.
#pragma once
#include <string>

#include "backends/servocard/serial_link.h"

namespace armpanel {

class SerialPort final : public SerialLink {
public:
    SerialPort(std::string device, int baud) : device_(std::move(device)), baud_(baud) {}
    ~SerialPort() override { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool open(std::string& error) override;
    void close() override;
    void set_baud(int baud) override;
    bool send(const std::uint8_t* data, std::size_t n) override;
    long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) override;
    void discard_input() override;
    void drain() override;

    bool is_open() const { return fd_ >= 0; }
    // whether the driver took the low-latency flag at the last open
    bool low_latency() const { return low_latency_; }

private:
    std::string device_;
    int baud_;
    int fd_ = -1;
    bool low_latency_ = false;
};

}  // namespace armpanel
