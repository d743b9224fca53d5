// The servo card as armpanel starts it: the mapping file read and the serial port opened. Either
// fault stops it from starting, with every reason in errors().
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backends/servocard/serial_port.h"
#include "backends/servocard/servo_card.h"

namespace armpanel {

class ServoController {
public:
    ServoController(ServoProtocol protocol, const std::string& port, const std::string& map_path = kServoMapFile);

    bool ok() const { return card_ != nullptr; }
    // One per fault: "servo.txt line 3: ...", or why the port cannot be opened.
    const std::vector<std::string>& errors() const { return errors_; }
    // What servo.txt gives twice (the later line taken): said, but no fault.
    const std::vector<std::string>& notes() const { return notes_; }
    CardWindow& card() { return *card_; }

private:
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<ServoCard> card_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
};

}  // namespace armpanel
