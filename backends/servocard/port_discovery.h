// The USB serial ports of the machine as sysfs and /dev/serial/by-id show them, which kind of
// servo controller each fits, and the search for the one controller --card names without a port.
// The roots are parameters so that tests can give a tree of their own.
#pragma once
#include <string>
#include <vector>

#include "backends/servocard/servo_protocol.h"

namespace armpanel {

inline constexpr const char* kCompactVendorId = "1ffb";   // USB vendor of the compact controllers
inline constexpr const char* kCompactCommandInterface = "00";  // their command port; 02 is the TTL port
inline constexpr const char* kAutoPort = "auto";  // --card PROTOCOL:auto, as with no port: find it

struct DeviceRoots {
    std::string sys = "/sys";
    std::string dev = "/dev";
};

struct UsbSerialPort {
    std::string name;    // ttyACM0
    std::string device;  // /dev/ttyACM0
    std::string by_id;   // /dev/serial/by-id/usb-...-if00, or "" when udev made no such link
    std::string vendor_id, product_id, serial, manufacturer, product;
    std::string interface_number;  // "00", "02", ...
    std::string driver;            // cdc_acm, ftdi_sio, ...

    // The name to open and to show: the by-id link, which stays the same from plug to plug.
    const std::string& path() const { return by_id.empty() ? device : by_id; }
};

// Every serial port on USB, in name order (ttyACM0 before ttyACM1 before ttyUSB0).
std::vector<UsbSerialPort> usb_serial_ports(const DeviceRoots& roots = {});

// The compact controller's command port: its vendor and interface 00.
bool is_compact_command_port(const UsbSerialPort& port);

// What a port is for armpanel, in a few words: "maestro: the compact controller's command port",
// "its TTL port, not for --card", "ssc32 if it answers VER (a USB serial adapter)".
std::string port_kind(const UsbSerialPort& port);

// The USB serial port that `device` (a /dev name or a by-id link) is, if it is one.
const UsbSerialPort* port_of_device(const std::vector<UsbSerialPort>& ports, const std::string& device);

// Why `device` is the wrong port for `protocol`, or "" when it may be right: a compact
// controller's TTL port, or a compact controller named for the ASCII protocol.
std::string wrong_port_for(ServoProtocol protocol, const std::string& device, const DeviceRoots& roots = {});

struct PortSearch {
    std::vector<std::string> found;  // the controllers' ports, by-id names where there are
    std::string looked_for;          // what was looked for and where, for "none found"
    std::vector<std::string> notes;  // ports that could not be asked, and why
};

// The ports of controllers of `protocol`: the compact one by its USB IDs and interface, the
// ASCII one by asking each other USB serial port its version at `bauds` (the dialect's own when
// empty). A port another program holds, or that cannot be opened, is noted and passed over.
PortSearch find_controllers(ServoProtocol protocol, const DeviceRoots& roots = {}, const std::vector<int>& bauds = {});

// What --card PROTOCOL without a port does with a search: the one port found (error empty), or
// why there is none to use: none found (with what was looked for) or several (listed, asking for one).
std::string chosen_port(ServoProtocol protocol, const PortSearch& search, std::string& error);

// The port to drive for --card PROTOCOL[:PORT]: `requested` when it may be right, else the one
// controller found when `requested` is empty (or "auto"). "" with the reason in `error` when it
// is the wrong kind of port, when none is found, or when several are (and the user must choose).
std::string port_to_drive(ServoProtocol protocol, const std::string& requested, const std::vector<int>& bauds,
                          std::string& error, const DeviceRoots& roots = {});

// The table `armpanel --ports` prints.
std::string ports_table(const std::vector<UsbSerialPort>& ports, const DeviceRoots& roots = {});

}  // namespace armpanel
