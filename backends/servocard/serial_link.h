// A byte pipe to a servo controller that can be lost and opened again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace armpanel {

class SerialLink {
public:
    virtual ~SerialLink() = default;
    // (Re)opens the link; false with the reason in error.
    virtual bool open(std::string& error) = 0;
    virtual void close() = 0;
    // The rate of the bytes from now on (also when open).
    virtual void set_baud(int baud) = 0;
    // Sends all n bytes at once; false when the link took none (lost, or not taking bytes).
    virtual bool send(const std::uint8_t* data, std::size_t n) = 0;
    // Receives up to n bytes, waiting at most wait_ms for all of them; how many came, or -1 when the
    // link is lost.
    virtual long receive(std::uint8_t* data, std::size_t n, unsigned wait_ms) = 0;
    // Drops whatever has arrived and not been received.
    virtual void discard_input() = 0;
    // Waits until every byte sent is on the line (before the link closes for good).
    virtual void drain() {}
};

}  // namespace armpanel
