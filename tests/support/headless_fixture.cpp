/*
 * Runs program code in a test against a simulated card and a host that keeps virtual time. SetUp
 * installs both for the program, script loads the input the host hands over as the program polls,
 * and the two run functions turn the exceptions that end such a run into return values. TearDown
 * uninstalls host and card.
 */
#include "tests/support/headless_fixture.h"

#include <random>
#include <stdexcept>

#include "backends/headless/headless_host.h"
#include "picture/png_image.h"
#include "platform/card.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace armpanel {

HeadlessTest::HeadlessTest() = default;
HeadlessTest::~HeadlessTest() = default;

std::int64_t HeadlessTest::now_us() const { return host_->now_us(); }
void HeadlessTest::advance_ms(unsigned ms) { host_->delay_ms(ms); }
std::int64_t HeadlessTest::mouse_reads() const { return host_->mouse_reads(); }
void HeadlessTest::attach_arm_view(ArmViewModel* view) { host_->attach_arm_view(view); }

void HeadlessTest::SetUp() {
    frame_reset();
    keyboard_reset();
    mouse_reset();
    // The card comes first because the log and the host are both built on it. The program is given
    // the log while the host holds the card itself, so only accesses through the installed card
    // are logged.
    card_ = std::make_unique<SimulatedCard>();
    log_ = std::make_unique<CardLog>(*card_);
    host_ = std::make_unique<HeadlessHost>(card_.get());
    set_host(host_.get());
    set_card(log_.get());
}

void HeadlessTest::TearDown() {
    set_card(nullptr);
    set_host(nullptr);
    keyboard_reset();
    mouse_reset();
}

void HeadlessTest::script(std::string_view text) {
    ScriptParse parsed = parse_script(text);
    if (!parsed.ok())
        throw std::invalid_argument("script line " + std::to_string(parsed.error_line) + ": " + parsed.error);
    // Reached only when the whole text parsed, so a bad script leaves the steps already loaded as
    // they were.
    host_->load(std::move(parsed.steps));
}

bool HeadlessTest::run_until_script_ends(const std::function<void()>& body) {
    try {
        body();
    } catch (const ScriptEnded&) {
        return true;
    }
    return false;
}

int HeadlessTest::run_until_exit(const std::function<void()>& body) {
    try {
        body();
        ADD_FAILURE() << "the program returned without ending";
    } catch (const ProgramExited& e) {
        return e.code;
    } catch (const ScriptEnded&) {
        ADD_FAILURE() << "the script ended before the program";
    }
    return -1;
}

void HeadlessTest::push_key(int ascii, int scan) { keyboard_push(ascii, scan); }

void HeadlessTest::mouse_at(int x, int y, unsigned buttons) {
    mouse_host_position(x, y);
    mouse_host_buttons(buttons);
}

Rgb HeadlessTest::rgb(int x, int y) const { return frame_colour(pixel_at(x, y)); }
std::vector<Rgb> HeadlessTest::shot_frame() const { return frame_image().pixels; }

}  // namespace armpanel
