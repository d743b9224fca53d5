// Finding the servo controller: the USB serial ports read from a fake sysfs tree and
// /dev/serial/by-id, the kind each fits, the choice among them (one, none, several), the ASCII
// controller found by its answer on a pseudo-terminal, and what a port the user may not open says.
#include "backends/servocard/port_discovery.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/servocard/port_access.h"
#include "backends/servocard/serial_port.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/servo_emulators.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

struct FakePort {
    std::string name, vendor, product, serial, interface, driver;
    bool usb_serial;  // a usb-serial port (ttyUSB): its tty hangs below the interface
    std::string by_id;
};

// A sysfs tree and a /dev as udev makes them, with the ports given.
class FakeDevices {
public:
    FakeDevices() : scratch_("sysfs"), root_(scratch_.path()) {
        fs::create_directories(root_ / "sys" / "class" / "tty");
        fs::create_directories(root_ / "dev" / "serial" / "by-id");
        // a virtual terminal and a built-in UART: ttys that are not on USB
        fs::create_directories(root_ / "sys" / "class" / "tty" / "tty0");
        fs::create_directories(root_ / "sys" / "devices" / "platform" / "serial8250" / "tty" / "ttyS0");
        make_tty("ttyS0", root_ / "sys" / "devices" / "platform" / "serial8250");
    }
    void add(const FakePort& p, int bus_port) {
        const fs::path usb = root_ / "sys" / "devices" / "pci0000:00" / "usb1" / ("1-" + std::to_string(bus_port));
        const fs::path interface = usb / ("1-" + std::to_string(bus_port) + ":1." + std::to_string(std::stoi(p.interface)));
        fs::create_directories(interface);
        write(usb / "idVendor", p.vendor);
        write(usb / "idProduct", p.product);
        if (!p.serial.empty()) write(usb / "serial", p.serial);
        write(usb / "manufacturer", "Example Co");
        write(usb / "product", "Servo Board");
        write(interface / "bInterfaceNumber", p.interface);
        const fs::path device = p.usb_serial ? interface / p.name : interface;
        fs::create_directories(device);
        fs::create_directories(root_ / "sys" / "bus" / "usb" / "drivers" / p.driver);
        fs::create_symlink(fs::relative(root_ / "sys" / "bus" / "usb" / "drivers" / p.driver, device), device / "driver");
        make_tty(p.name, device);
        if (!p.by_id.empty()) fs::create_symlink("../../" + p.name, root_ / "dev" / "serial" / "by-id" / p.by_id);
    }
    // the port's /dev node: a link to a pseudo-terminal, or an ordinary file
    void node(const std::string& name, const std::string& target) { fs::create_symlink(target, root_ / "dev" / name); }

    DeviceRoots roots() const { return {(root_ / "sys").string(), (root_ / "dev").string()}; }
    std::string dev(const std::string& name) const { return (root_ / "dev" / name).string(); }

private:
    void make_tty(const std::string& name, const fs::path& device) {
        const fs::path tty = device / "tty" / name;
        fs::create_directories(tty);
        fs::create_symlink(fs::relative(device, tty), tty / "device");
        fs::create_symlink(fs::relative(tty, root_ / "sys" / "class" / "tty"), root_ / "sys" / "class" / "tty" / name);
    }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }
    ScratchFolder scratch_;
    fs::path root_;
};

const FakePort kCommandPort{"ttyACM0", "1ffb", "0089", "00012345", "00", "cdc_acm", false,
                            "usb-Example_Co_Servo_Board_00012345-if00"};
const FakePort kTtlPort{"ttyACM1", "1ffb", "0089", "00012345", "02", "cdc_acm", false,
                        "usb-Example_Co_Servo_Board_00012345-if02"};
const FakePort kAdapter{"ttyUSB0", "0403", "6001", "A50285BI", "00", "ftdi_sio", true,
                        "usb-Example_Co_Servo_Board_A50285BI-if00-port0"};

TEST(PortDiscovery, ListsTheUsbSerialPortsWithTheirIdsLinksAndKinds) {
    FakeDevices d;
    d.add(kAdapter, 3);
    d.add(kTtlPort, 1);
    d.add(kCommandPort, 1);
    d.add({"ttyACM10", "1ffb", "008a", "", "00", "cdc_acm", false, ""}, 2);
    const std::vector<UsbSerialPort> ports = usb_serial_ports(d.roots());
    struct Want {
        const char* name;
        const char* vendor;
        const char* interface;
        const char* serial;
        const char* driver;
        bool by_id;
        const char* kind;
    } const want[] = {
        {"ttyACM0", "1ffb", "00", "00012345", "cdc_acm", true, "maestro"},
        {"ttyACM1", "1ffb", "02", "00012345", "cdc_acm", true, "TTL port"},
        {"ttyACM10", "1ffb", "00", "", "cdc_acm", false, "maestro"},
        {"ttyUSB0", "0403", "00", "A50285BI", "ftdi_sio", true, "ssc32"},
    };
    ASSERT_EQ(ports.size(), std::size(want));  // neither tty0 nor the built-in ttyS0
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const UsbSerialPort& p = ports[i];
        const Want& w = want[i];
        EXPECT_EQ(p.name, w.name);
        EXPECT_EQ(p.device, d.dev(w.name));
        EXPECT_EQ(p.vendor_id, w.vendor) << w.name;
        EXPECT_EQ(p.interface_number, w.interface) << w.name;
        EXPECT_EQ(p.serial, w.serial) << w.name;
        EXPECT_EQ(p.driver, w.driver) << w.name;
        EXPECT_EQ(p.manufacturer, "Example Co") << w.name;
        EXPECT_EQ(!p.by_id.empty(), w.by_id) << w.name;
        if (w.by_id) {
            EXPECT_EQ(fs::path(p.by_id).parent_path(), fs::path(d.dev("serial/by-id"))) << w.name;
        }
        EXPECT_EQ(p.path(), w.by_id ? p.by_id : p.device) << w.name;
        EXPECT_NE(port_kind(p).find(w.kind), std::string::npos) << w.name << ": " << port_kind(p);
    }
    const std::string table = ports_table(ports, d.roots());
    for (const char* part : {"1ffb:0089", "interface 02", "serial A50285BI", "(ftdi_sio)", "-if00-port0", "serial (none)"})
        EXPECT_NE(table.find(part), std::string::npos) << part << "\n" << table;
}

TEST(PortDiscovery, WhatADeviceSaysOfItselfReachesTheTerminalEscaped) {
    FakeDevices d;
    d.add({"ttyUSB0", "0403", "6001", "A1\x1b[2J", "00", "ftdi_sio", true, ""}, 1);
    const std::string table = ports_table(usb_serial_ports(d.roots()), d.roots());
    EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
    EXPECT_NE(table.find("A1\\x1b[2J"), std::string::npos) << table;
    FakeDevices none;
    EXPECT_NE(ports_table({}, none.roots()).find("no USB serial ports"), std::string::npos);
}

TEST(PortDiscovery, TheCompactControllerIsFoundByItsIdsAndCommandInterfaceOnly) {
    struct Case {
        const char* what;
        std::vector<FakePort> ports;
        std::string port;     // what is chosen, the by-id link's name
        const char* error;    // part of the message when nothing is chosen
        bool several = false;
    } const cases[] = {
        {"one controller", {kCommandPort, kTtlPort, kAdapter}, kCommandPort.by_id, ""},
        {"none", {kTtlPort, kAdapter}, "", "USB vendor 1ffb, interface 00"},
        {"no USB ports", {}, "", "no servo controller found for --card maestro"},
        {"two controllers",
         {kCommandPort, {"ttyACM2", "1ffb", "008b", "00099999", "00", "cdc_acm", false, "usb-Example_Co_Servo_Board_00099999-if00"}},
         "", "2 servo controllers found for --card maestro", true},
    };
    for (const Case& c : cases) {
        FakeDevices d;
        for (std::size_t i = 0; i < c.ports.size(); ++i) d.add(c.ports[i], static_cast<int>(i) + 1);
        for (const char* requested : {"", "auto"}) {
            std::string error;
            const std::string port = port_to_drive(ServoProtocol::maestro, requested, {}, error, d.roots());
            EXPECT_EQ(fs::path(port).filename(), c.port) << c.what;
            EXPECT_EQ(port.empty(), !error.empty()) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
            if (c.several) {  // each is named, and one asked for
                for (const FakePort& p : c.ports) EXPECT_NE(error.find(p.by_id), std::string::npos) << error;
                EXPECT_NE(error.find("--card maestro:PORT"), std::string::npos) << error;
            }
        }
    }
}

TEST(PortDiscovery, APortNamedForTheWrongKindOfControllerIsRefused) {
    FakeDevices d;
    d.add(kCommandPort, 1);
    d.add(kTtlPort, 1);
    d.add(kAdapter, 2);
    const DeviceRoots r = d.roots();
    struct Case {
        ServoProtocol protocol;
        std::string port;
        const char* error;  // "" when the port is taken as named
    } const cases[] = {
        {ServoProtocol::maestro, d.dev("ttyACM0"), ""},
        {ServoProtocol::maestro, d.dev("serial/by-id/" + kCommandPort.by_id), ""},
        {ServoProtocol::maestro, d.dev("ttyACM1"), "TTL port (interface 02)"},
        {ServoProtocol::maestro, d.dev("serial/by-id/" + kTtlPort.by_id), "TTL port"},
        {ServoProtocol::ssc32, d.dev("ttyACM0"), "takes --card maestro"},
        {ServoProtocol::ssc32, d.dev("ttyUSB0"), ""},
        {ServoProtocol::maestro, d.dev("ttyUSB0"), ""},  // an adapter may be wired to the controller's TTL pins
        {ServoProtocol::maestro, "/dev/nowhere0", ""},   // not known here: the open says what is wrong
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string port = port_to_drive(c.protocol, c.port, {}, error, r);
        EXPECT_EQ(port.empty(), *c.error != '\0') << c.port;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.port << ": " << error;
        } else {
            EXPECT_EQ(port, c.port);
        }
    }
}

// The ASCII controller answers VER on one adapter (at 9600, as it ships); another adapter holds a
// device that answers in binary; the compact controller's port is never sent a byte.
TEST(PortDiscovery, TheAsciiControllerIsFoundByItsVersionAnswerAndNothingIsSentToACompactOne) {
    Ssc32Emulator ssc32;
    MaestroEmulator other, compact;
    PtyController ssc32_pty(ssc32), other_pty(other), compact_pty(compact);
    ASSERT_TRUE(ssc32_pty.ok() && other_pty.ok() && compact_pty.ok());
    FakeDevices d;
    d.add(kCommandPort, 1);
    d.add(kAdapter, 2);
    d.add({"ttyUSB1", "10c4", "ea60", "0001", "00", "cp210x", true, ""}, 3);
    d.node("ttyACM0", compact_pty.device());
    d.node("ttyUSB0", ssc32_pty.device());
    d.node("ttyUSB1", other_pty.device());
    std::string error;
    const std::string port = port_to_drive(ServoProtocol::ssc32, "", {}, error, d.roots());
    EXPECT_EQ(port, d.dev("serial/by-id/" + kAdapter.by_id)) << error;
    EXPECT_TRUE(compact.received().empty());
    EXPECT_FALSE(other.received().empty()) << "the other adapter was asked";

    EXPECT_TRUE(compact.received().empty());

    // without the ASCII controller: none found, and the message says what was asked where
    FakeDevices without;
    without.add(kCommandPort, 1);
    without.add({"ttyUSB1", "10c4", "ea60", "0001", "00", "cp210x", true, ""}, 3);
    without.node("ttyACM0", compact_pty.device());
    without.node("ttyUSB1", other_pty.device());
    std::string none;
    EXPECT_EQ(port_to_drive(ServoProtocol::ssc32, "auto", {38400}, none, without.roots()), "");
    for (const char* part : {"no servo controller found for --card ssc32", "VER at 38400 baud", "ttyUSB1", "armpanel --ports"})
        EXPECT_NE(none.find(part), std::string::npos) << part << ": " << none;
    EXPECT_TRUE(compact.received().empty());
}

TEST(PortDiscovery, AnAdapterThatCannotBeOpenedIsNotedAndPassedOver) {
    FakeDevices d;
    d.add(kAdapter, 1);
    d.node("ttyUSB0", "/nonexistent/ttyUSB0");
    const PortSearch s = find_controllers(ServoProtocol::ssc32, d.roots());
    EXPECT_TRUE(s.found.empty());
    ASSERT_EQ(s.notes.size(), 1u);
    EXPECT_NE(s.notes[0].find("ttyUSB0"), std::string::npos) << s.notes[0];
    std::string error;
    chosen_port(ServoProtocol::ssc32, s, error);
    EXPECT_NE(error.find(s.notes[0]), std::string::npos) << error;
}

// A port the user may not open: the message names it, its group, the group's way in and the
// udev rule's (armpanel's own for the compact controller, one by serial number for an adapter).
TEST(PortAccess, APermissionFailureNamesThePortItsGroupAndBothFixes) {
    FakeDevices d;
    d.add(kCommandPort, 1);
    d.add(kAdapter, 2);
    const ScratchFolder scratch("access");
    const std::string locked = (scratch / "locked").string();
    std::ofstream(locked) << "";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    d.node("ttyACM0", locked);
    d.node("ttyUSB0", locked);
    struct stat st{};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    const struct {
        std::string device;
        const char* rule;
    } cases[] = {{d.dev("ttyACM0"), "70-armpanel.rules"}, {d.dev("ttyUSB0"), "ATTRS{serial}==\"A50285BI\", TAG+=\"uaccess\""}};
    for (const auto& c : cases) {
        const std::string m = no_access_message(c.device, d.roots());
        for (const std::string& part : {c.device, std::string("permission denied"), std::string("belongs to group "),
                                        std::string("sudo adduser $USER "), std::string(c.rule)})
            EXPECT_NE(m.find(part), std::string::npos) << part << ": " << m;
    }
    // the serial port's own open says so, as a user without the access meets it (root drops to nobody)
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        SerialPort port(locked, 115200);
        std::string error;
        const bool opened = port.open(error);
        if (::write(pipe_fds[1], error.data(), error.size()) < 0) ::_exit(3);
        ::_exit(opened ? 1 : 0);
    }
    ::close(pipe_fds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    for (const char* part : {"permission denied", "belongs to group", "adduser", "uaccess"})
        EXPECT_NE(said.find(part), std::string::npos) << part << ": " << said;
}

// A pseudo-terminal has no low-latency flag to set: the port opens and works all the same.
TEST(PortAccess, APortWhoseDriverHasNoLowLatencyFlagStillOpens) {
    Ssc32Emulator ssc32;
    PtyController pty(ssc32);
    ASSERT_TRUE(pty.ok());
    SerialPort port(pty.device(), 9600);
    std::string error;
    ASSERT_TRUE(port.open(error)) << error;
    EXPECT_FALSE(port.low_latency());
}

}  // namespace
}  // namespace armpanel
