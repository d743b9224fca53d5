/*
 * Reads the mapping, then starts a card on the port; if either step fails, card_ stays null and
 * ok() is false.
 */
#include "backends/servocard/servo_controller.h"

namespace armpanel {

ServoController::ServoController(ServoProtocol protocol, const std::string& port, const std::string& map_path) {
    const ServoMapRead map = read_servo_map(map_path, protocol);
    errors_.insert(errors_.end(), map.errors.begin(), map.errors.end());
    notes_ = map.notes;
    if (!map.ok()) return;
    port_ = std::make_unique<SerialPort>(port, map.map.baud);
    // The card keeps a reference to the port, so port_ is declared before card_ and destroyed
    // after it.
    auto card = std::make_unique<ServoCard>(protocol, map.map, *port_, port);
    std::string error;
    if (!card->start(error)) {
        errors_.push_back(error);
        return;
    }
    card_ = std::move(card);
}

}  // namespace armpanel
