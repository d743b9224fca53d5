/*
 * Builds the message from what can still be learned without opening the port: stat() gives the
 * owning group, and the USB port list decides which udev advice fits. Each lookup may fail and
 * then leaves general words in its place, so there is always a complete message.
 */
#include "backends/servocard/port_access.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace armpanel {
namespace {

constexpr std::size_t kGroupBufferBytes = 16 * 1024;  // room for one group's entry
constexpr const char* kDocs = "/usr/share/doc/armpanel/docs/servo-controllers.md";

std::string group_name(gid_t gid) {
    group entry{}, *found = nullptr;
    std::vector<char> buffer(kGroupBufferBytes);
    // The name lies in the local buffer; returning it as a std::string copies it out before the
    // buffer goes.
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return found->gr_name;
    // A group with no entry, or one whose entry can't be read, is shown by its number.
    return std::to_string(gid);
}

bool in_group(gid_t gid) {
    // Asked separately because getgroups() need not list the effective group.
    if (::getegid() == gid) return true;
    // A size of 0 only asks for the count; a failure, -1, becomes an empty list.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

}  // namespace

std::string no_access_message(const std::string& device, const DeviceRoots& roots) {
    struct stat st{};
    std::string group = "its group";
    std::string s = "cannot open " + device + ": permission denied";
    if (::stat(device.c_str(), &st) == 0) {
        group = group_name(st.st_gid);
        s += " (it belongs to group " + group + (in_group(st.st_gid) ? ", which this session joined before it was added: log in again"
                                                                        : ", which you are not in") + ")";
    }
    s += ". Either join the group: sudo adduser $USER " + group + ", then log out and in again; or let a udev rule give "
         "the port to the user at the seat: ";
    const std::vector<UsbSerialPort> ports = usb_serial_ports(roots);
    // Points into ports, which must therefore outlive it; null for a port that is not on USB.
    const UsbSerialPort* p = port_of_device(ports, device);
    if (p && is_compact_command_port(*p)) {
        s += "armpanel's package installs one for the compact controller (70-armpanel.rules); after an install "
             "from source copy package/70-armpanel.rules to /etc/udev/rules.d";
    } else {
        // Without a known serial number the rule shows the word SERIAL for the user to replace.
        const std::string serial = p && !p->serial.empty() ? p->serial : "SERIAL";
        s += "for this adapter put SUBSYSTEM==\"tty\", ATTRS{serial}==\"" + serial +
             "\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\" in /etc/udev/rules.d/70-my-servo-adapter.rules";
    }
    s += ", then sudo udevadm control --reload and plug it in again (see ";
    s += kDocs;
    s += ")";
    return s;
}

}  // namespace armpanel
