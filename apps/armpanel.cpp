// armpanel in a window, on the card chosen by --card (the simulated one unless told otherwise).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>

#include "apps/options/mounted_arm.h"
#include "apps/options/options.h"
#include "apps/options/start_file.h"
#include "apps/options/start_keys_host.h"
#include "backends/guard/guarded_card.h"
#include "backends/memcard/memory_card.h"
#include "backends/servocard/port_discovery.h"
#include "backends/servocard/servo_controller.h"
#include "backends/servocard/servo_map.h"
#include "backends/servocard/servo_preview.h"
#include "backends/simcard/simulated_card.h"
#include "geometry/joint_table.h"
#include "apps/program_sequence/program_sequence.h"
#include "backends/window/arm_window.h"
#include "backends/window/window_host.h"
#include "backends/window/x11_connection.h"
#include "core/core.h"
#include "dialogs/dialogs.h"
#include "platform/card.h"
#include "platform/host.h"
#include "platform/kept_copies.h"
#include "platform/line_file.h"
#include "platform/picture_folders.h"
#include "platform/program_end.h"
#include "platform/way_out.h"
#include "text/escaped.h"

namespace {

// One line on stderr; what it quotes from outside (a name from the command line, a folder, a
// port) never reaches the terminal as control bytes.
void say(const std::string& text) { std::fprintf(stderr, "armpanel: %s\n", armpanel::escaped(text).c_str()); }

// ARMPANEL_SCALE=N shows the frame N times enlarged; unset or invalid: fit the desktop.
int scale_from_environment() {
    const char* text = std::getenv("ARMPANEL_SCALE");
    if (!text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= armpanel::kLargestScale ? static_cast<int>(n) : 0;
}

// The card the options name, or null after saying on stderr why it cannot be used.
armpanel::CardWindow* open_card(const armpanel::Options& options) {
    using armpanel::CardKind;
    switch (options.card) {
    case CardKind::memory: {
        static armpanel::MemoryCard card;
        if (!card.ok()) {
            say(card.error());
            return nullptr;
        }
        return &card;
    }
    case CardKind::servo: {
        // the port named, if it may be the controller's, or the one controller found
        std::vector<int> bauds;
        const armpanel::ServoMapRead map = armpanel::read_servo_map(armpanel::kServoMapFile, options.servo_protocol);
        if (map.ok() && map.map.baud_set) bauds = {map.map.baud};
        std::string error;
        const std::string port = armpanel::port_to_drive(options.servo_protocol, options.port, bauds, error);
        if (port.empty()) {
            say(error);
            return nullptr;
        }
        if (options.port.empty()) say("the servo controller found: " + port);
        static armpanel::ServoController controller(options.servo_protocol, port);
        for (const std::string& n : controller.notes()) say(n);
        for (const std::string& e : controller.errors()) say(e);
        if (!controller.ok()) return nullptr;
        return &controller.card();
    }
    case CardKind::simulated: {
        static armpanel::SimulatedCard card;  // at its own speed, kCardDefaultSpeed
        // a servo.txt in the working folder: the simulated arm moves as that servo arm will
        armpanel::ServoPreview preview;
        bool found = false;
        std::string error;
        if (!armpanel::preview_settings(armpanel::kServoMapFile, preview, found, error)) {
            say(error + " (the simulated arm moves without its limits)");
        } else if (found) {
            for (const std::string& n : preview.notes) say(n);
            for (int a = 0; a < armpanel::kAxes; ++a) card.set_axis_limit(a, preview.limits[a]);
            card.set_move_ms(preview.move_ms);
        }
        return &card;
    }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Buffers of 128 KB and more (pictures, canvases) mapped of their own, and given back when
    // freed: else the allocator moves its threshold up past them, and the heap keeps what the
    // redraws free.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    armpanel::handle_end_signals();
    armpanel::end_on_no_memory("armpanel");
    // however it ends, the arm first stops where it is (a servo arm held, still driven)
    armpanel::add_way_out_step([] {
        if (armpanel::CardWindow* c = armpanel::card()) c->hold_still(armpanel::host().now_us());
    });
    // however it ends, nothing the user recorded is lost
    armpanel::add_way_out_step([] { armpanel::keep_unsaved_lines(stderr); });
    const armpanel::OptionsParse parsed = armpanel::parse_options(argc, argv);
    if (!parsed.ok()) {
        say(parsed.error);
        return 2;
    }
    if (parsed.options.list_ports) {
        std::fputs(armpanel::ports_table(armpanel::usb_serial_ports()).c_str(), stdout);
        return 0;
    }
    if (parsed.options.help || parsed.options.version) {
        std::fputs((parsed.options.help ? armpanel::usage_text() : armpanel::version_text()).c_str(), stdout);
        return 0;
    }
    std::string error;
    // a sequence file named: its folder is the working folder, and it is loaded as F5 would
    armpanel::StartFile start;
    if (!parsed.options.start_file.empty()) {
        if (!armpanel::find_start_file(parsed.options.start_file, start, error)) {
            say(error);
            return 2;
        }
        if (!start.why_not.empty()) say(start.why_not + "; starting without it");
    }
    const std::string& folder = parsed.options.start_file.empty() ? parsed.options.folder : start.folder;
    if (!folder.empty() && !armpanel::enter_folder(folder, error)) {
        say(error);
        return 1;
    }
    armpanel::report_kept_copies("armpanel", stderr);  // what a save cut short left
    armpanel::use_installed_pictures(argv[0]);
    armpanel::report_unreadable_pictures(stderr);  // the program goes on without them
    armpanel::CardWindow* card = open_card(parsed.options);
    if (!card) return 1;
    // static: the program ends through std::exit, which runs their destructors (the arm window's
    // after the host's, which closes it before SDL goes)
    static std::optional<armpanel::ArmWindow> arm;
    // every card shows its arm; only the simulated one is taught through the view's sliders
    auto* readout = dynamic_cast<armpanel::ArmReadout*>(card);
    const bool arm_view = parsed.options.opens_arm_view() && readout;
    static armpanel::WindowHost window(scale_from_environment(), arm_view ? armpanel::kArmWindowSize
                                                                          : armpanel::CompanionSize{});
    if (!window.error().empty()) {
        say(window.error());
        return 1;
    }
    if (const int asked = scale_from_environment(); asked > window.opening_scale())
        say("ARMPANEL_SCALE=" + std::to_string(asked) + " does not fit the screen" + (arm_view ? " with the arm window" : "") +
            "; the panel is shown " + std::to_string(window.opening_scale()) + " times enlarged");
    armpanel::end_on_lost_connection();
    // the arm's joints, lengths and limits; the guard keeps every card within the limits
    const armpanel::JointTable table = armpanel::load_joint_table(armpanel::kArmFileName, stderr);
    // an emulated arm to calibrate: the same arm whatever the files say
    if (auto* simulated = dynamic_cast<armpanel::SimulatedCard*>(card); simulated && !parsed.options.mounts.empty()) {
        armpanel::mount_simulated_arm(*simulated, parsed.options.mounts,
                                      armpanel::read_servo_map_any(armpanel::kServoMapFile).map, table);
        std::string which;
        for (const armpanel::ArmMount& m : parsed.options.mounts) {
            char one[96];
            std::snprintf(one, sizeof one, "%saxis %d (offset %g, scale %g", which.empty() ? "" : ", ", m.axis, m.offset,
                          m.scale);
            which += one;
            if (m.bow != 0) {
                std::snprintf(one, sizeof one, ", bow %g", m.bow);
                which += one;
            }
            which += ")";
        }
        say("the simulated arm is mounted otherwise than servo.txt's and arm.txt's defaults: " + which);
    }
    static armpanel::GuardedCard guard(*card, table, readout);
    if (arm_view) {
        if (auto* simulated = dynamic_cast<armpanel::SimulatedCard*>(card))
            arm.emplace(*simulated, table, &armpanel::program_sequence);
        else
            arm.emplace(*readout, table, &armpanel::program_sequence);
        arm->model().watch_guard(&guard.held());
        if (arm->open(window.companion_place(), window.companion_scale()))
            window.attach(&*arm);
        else
            say(arm->error() + "; going on without it");
    }
    armpanel::set_card(&guard);
    armpanel::set_host(&window);
    if (!start.name.empty()) {
        static armpanel::StartKeysHost keyed(window, armpanel::load_strokes(start.name));
        armpanel::set_host(&keyed);
    }
    return armpanel::main();
}
