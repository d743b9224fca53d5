/*
 * Turns the tty entries of sysfs into a sorted port list and picks the port to drive from it.
 * port_to_drive() checks a named port with wrong_port_for(), or else hands the result of
 * find_controllers() to chosen_port(), which accepts exactly one candidate. A compact controller
 * is recognised by its USB attributes alone, while for the ASCII protocol the other ports are
 * opened and asked. The list is read anew for each search, so it follows plugging and unplugging.
 */
#include "backends/servocard/port_discovery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "backends/servocard/serial_port.h"
#include "backends/servocard/version_probe.h"
#include "text/escaped.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

// One line of a sysfs attribute, without its newline; "" when it is missing.
std::string attribute(const fs::path& dir, const char* name) {
    std::ifstream in(dir / name);
    std::string line;
    // For a file that is missing or can't be read this leaves line empty, which callers take as
    // "not given".
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// The nearest of `from` and its parents that holds the attribute `name`; empty when none does.
fs::path up_to(const fs::path& from, const char* name) {
    std::error_code ec;
    // The walk ends before the root directory, which is never tested. With the error code, a
    // directory that can't be examined counts as not holding the attribute instead of throwing.
    for (fs::path p = from; !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / name, ec)) return p;
    return {};
}

// ttyACM2 before ttyACM10: the same stem orders by its number.
bool name_order(const UsbSerialPort& a, const UsbSerialPort& b) {
    auto split = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        // "ttyACM10" becomes ("ttyACM", 10), so the number is compared as a number once the stems
        // are equal. A name without final digits gets -1 and comes before the same stem with 0.
        return std::make_pair(s.substr(0, i), i < s.size() ? std::stol(s.substr(i)) : -1L);
    };
    return split(a.name) < split(b.name);
}

// The by-id links of dev/serial/by-id, keyed by the name of the tty each leads to.
void add_by_id(std::vector<UsbSerialPort>& ports, const DeviceRoots& roots) {
    std::error_code ec;
    const fs::path dir = fs::path(roots.dev) / "serial" / "by-id";
    std::vector<fs::path> links;
    // Where the directory is missing, the error code makes this an empty loop and the ports keep
    // an empty by_id.
    for (const auto& e : fs::directory_iterator(dir, ec)) links.push_back(e.path());
    // Directory order is not fixed; sorting makes the choice repeatable when two links lead to one
    // tty, as the first link in name order is kept.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
        const fs::path target = fs::read_symlink(link, ec);
        if (ec) continue;
        // Such a link reads like ../../ttyACM0; only its last part is needed to match a port's
        // name.
        const std::string tty = target.filename().string();
        for (UsbSerialPort& p : ports)
            if (p.name == tty && p.by_id.empty()) p.by_id = link.string();
    }
}

std::string joined(const std::vector<std::string>& items, const char* between) {
    std::string s;
    // Nothing is put before an item while the text is still empty, so an empty manufacturer leaves
    // no space ahead of the product.
    for (const std::string& i : items) s += (s.empty() ? "" : between) + i;
    return s;
}

}  // namespace

std::vector<UsbSerialPort> usb_serial_ports(const DeviceRoots& roots) {
    std::vector<UsbSerialPort> ports;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(roots.sys) / "class" / "tty", ec)) {
        // The entry's "device" is a symbolic link. It is resolved first because the walk upwards
        // must follow the real device tree, not the parents of class/tty.
        const fs::path device = fs::canonical(e.path() / "device", ec);
        if (ec) continue;  // a virtual terminal: no device behind it
        const fs::path interface = up_to(device, "bInterfaceNumber");
        // The IDs belong to the USB device, whose directory lies above that of the interface, so
        // the search starts at the interface's parent.
        const fs::path usb = interface.empty() ? fs::path() : up_to(interface.parent_path(), "idVendor");
        if (usb.empty()) continue;  // not on USB
        UsbSerialPort p;
        p.name = e.path().filename().string();
        p.device = (fs::path(roots.dev) / p.name).string();
        p.vendor_id = attribute(usb, "idVendor");
        p.product_id = attribute(usb, "idProduct");
        p.serial = attribute(usb, "serial");
        p.manufacturer = attribute(usb, "manufacturer");
        p.product = attribute(usb, "product");
        p.interface_number = attribute(interface, "bInterfaceNumber");
        // "driver" links to the driver's own directory, whose name is the driver's name; with no
        // driver bound the field stays empty.
        const fs::path driver = fs::canonical(device / "driver", ec);
        p.driver = ec ? "" : driver.filename().string();
        ports.push_back(std::move(p));
    }
    std::sort(ports.begin(), ports.end(), name_order);
    add_by_id(ports, roots);
    return ports;
}

bool is_compact_command_port(const UsbSerialPort& port) {
    // The vendor alone would also match the TTL port of the same controller; the interface number
    // tells the two apart.
    return port.vendor_id == kCompactVendorId && port.interface_number == kCompactCommandInterface;
}

std::string port_kind(const UsbSerialPort& port) {
    if (is_compact_command_port(port)) return "maestro: the compact controller's command port";
    if (port.vendor_id == kCompactVendorId) return "the compact controller's TTL port, not for --card";
    return "ssc32 if it answers VER (a USB serial adapter)";
}

// The result points into `ports` and is valid only while that vector lives unchanged; null means
// no match.
const UsbSerialPort* port_of_device(const std::vector<UsbSerialPort>& ports, const std::string& device) {
    std::error_code ec;
    // Resolving lets any other symbolic link to the tty match by its final name. A path that
    // doesn't exist can still match by the exact spellings below.
    const fs::path real = fs::canonical(device, ec);
    for (const UsbSerialPort& p : ports) {
        if (p.device == device || p.by_id == device) return &p;
        if (!ec && real.filename() == p.name) return &p;
    }
    return nullptr;
}

std::string wrong_port_for(ServoProtocol protocol, const std::string& device, const DeviceRoots& roots) {
    const std::vector<UsbSerialPort> ports = usb_serial_ports(roots);
    const UsbSerialPort* p = port_of_device(ports, device);
    // A port that isn't in the USB list gets no objection, so a pseudo-terminal or a built-in
    // serial port can be named.
    if (!p || p->vendor_id != kCompactVendorId) return "";
    if (protocol != ServoProtocol::maestro)
        return device + " is a compact controller's port; it takes --card maestro";
    if (!is_compact_command_port(*p))
        return device + " is the compact controller's TTL port (interface " + p->interface_number +
               "), which passes bytes on to its TX pin; its command port is interface 00";
    return "";
}

PortSearch find_controllers(ServoProtocol protocol, const DeviceRoots& roots, const std::vector<int>& bauds) {
    PortSearch s;
    const std::vector<UsbSerialPort> ports = usb_serial_ports(roots);
    const ServoDialect& dialect = servo_dialect(protocol);
    if (protocol == ServoProtocol::maestro) {
        s.looked_for = std::string("a compact controller's command port (USB vendor ") + kCompactVendorId +
                       ", interface " + kCompactCommandInterface + ") among the USB serial ports of " +
                       (fs::path(roots.sys) / "class" / "tty").string();
        for (const UsbSerialPort& p : ports)
            if (is_compact_command_port(p)) s.found.push_back(p.path());
        return s;
    }
    // Rates given by the caller replace the dialect's own; they are not added to them. The span
    // only refers to its source, so `bauds` must last through the search.
    const std::span<const int> rates = bauds.empty() ? dialect.bauds : std::span<const int>(bauds);
    std::vector<std::string> rate_words;
    for (int b : rates) rate_words.push_back(std::to_string(b));
    std::vector<std::string> asked;
    for (const UsbSerialPort& p : ports) {
        if (p.vendor_id == kCompactVendorId) continue;  // never send text to a compact controller
        // Listed before the open, so looked_for also names the ports that could not be opened; why
        // they failed goes into notes.
        asked.push_back(p.path());
        SerialPort port(p.device, rates.empty() ? 115200 : rates.front());
        std::string error;
        if (!port.open(error)) {
            s.notes.push_back(error);
            continue;
        }
        // A port that opens but doesn't answer is left out without a note, as it may belong to
        // some other device.
        if (rate_answering_version(port, dialect, rates)) s.found.push_back(p.path());
    }
    s.looked_for = std::string("a controller answering VER at ") + joined(rate_words, ", ") + " baud on " +
                   (!asked.empty()   ? joined(asked, ", ")
                    : ports.empty() ? "the USB serial ports (there are none)"
                                    : "the USB serial ports (there are none but compact controllers)");
    return s;
}

std::string chosen_port(ServoProtocol protocol, const PortSearch& search, std::string& error) {
    const std::string card(servo_dialect(protocol).name);
    error.clear();
    // Exactly one is required: with two controllers, picking the first could move the wrong arm.
    if (search.found.size() == 1) return search.found.front();
    if (search.found.empty()) {
        error = "no servo controller found for --card " + card + ": looked for " + search.looked_for;
        // The ports that could not be opened may include the wanted controller, so their reasons
        // are part of the message.
        for (const std::string& n : search.notes) error += "; " + n;
        error += "; armpanel --ports lists the serial ports, --card " + card + ":PORT names one";
    } else {
        error = std::to_string(search.found.size()) + " servo controllers found for --card " + card + ": " +
                joined(search.found, ", ") + "; name the one to drive with --card " + card + ":PORT";
    }
    return "";
}

std::string port_to_drive(ServoProtocol protocol, const std::string& requested, const std::vector<int>& bauds,
                          std::string& error, const DeviceRoots& roots) {
    error.clear();
    // A named port is checked only by its USB identity and is not asked for its version here. Both
    // an empty name and "auto" lead to the search below.
    if (!requested.empty() && requested != kAutoPort) {
        error = wrong_port_for(protocol, requested, roots);
        return error.empty() ? requested : "";
    }
    return chosen_port(protocol, find_controllers(protocol, roots, bauds), error);
}

std::string ports_table(const std::vector<UsbSerialPort>& ports, const DeviceRoots& roots) {
    if (ports.empty())
        return "no USB serial ports (looked in " + (fs::path(roots.sys) / "class" / "tty").string() + ")\n";
    // what the device says of itself reaches the terminal escaped
    std::string s;
    for (const UsbSerialPort& p : ports) {
        s += escaped(p.device) + "  " + escaped(p.vendor_id) + ":" + escaped(p.product_id) + "  interface " +
             escaped(p.interface_number) + "  serial " + (p.serial.empty() ? std::string("(none)") : escaped(p.serial));
        if (!p.manufacturer.empty() || !p.product.empty()) s += "  " + escaped(joined({p.manufacturer, p.product}, " "));
        if (!p.driver.empty()) s += "  (" + escaped(p.driver) + ")";
        s += "\n    " + port_kind(p) + "\n";
        if (!p.by_id.empty()) s += "    " + escaped(p.by_id) + "\n";
    }
    return s;
}

}  // namespace armpanel
