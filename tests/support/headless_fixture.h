// HeadlessTest: a gtest fixture that runs program code on the headless host and simulated card.
//
// Before each test: black frame and standard palette (frame_reset), empty keyboard, mouse driver
// at power-on (installed, cursor hidden, centre), a fresh host at virtual time 0, a fresh
// simulated card (all axes and simulator channels at 128, 100 units/s) behind an in-memory
// access log; all uninstalled after the test.
//
//   class MyTest : public HeadlessTest {};
//   TEST_F(MyTest, Something) {
//       script("key y\nclick 250 285\n");                 // same lines as armpanel-replay
//       run_until_script_ends([] { for (;;) MainLoopPass(); });
//       EXPECT_EQ(pixel_at(10, 10), 7);                    // colour number at (10, 10)
//       expect_frame_matches_golden("my_screen");          // tests/golden/my_screen.png
//   }
//
// Script rules: a key is handed over once the previous one was read (or after 5 s), then the
// program runs 0.1 s; after press/release the program runs until it has read the mouse twice
// and 0.1 s has passed. When the script has run out, the next poll or wait throws ScriptEnded
// (run_until_script_ends catches it). Without a script the host only keeps time: a getch with
// no key waiting then never returns, so give such code a script.
// end_program (exit) throws ProgramExited{code}: catch it, or use run_until_exit.
// For code that polls once: push_key(ascii, scan), mouse_at(x, y, buttons).
// Golden images: a missing or different reference fails and writes the frame as
// golden-actual/NAME.actual.png under the build folder; ARMPANEL_UPDATE_GOLDEN=1 writes the
// reference instead. temp_path(NAME) names scratch files (tests/support/scratch_folder.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "backends/simcard/card_log.h"
#include "backends/simcard/simulated_card.h"
#include "picture/png_image.h"
#include "platform/frame.h"
#include "platform/pc_keys.h"
#include "tests/support/frame_access.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {

// Tests that drive the host itself include backends/headless/headless_host.h.
class HeadlessHost;
class ArmViewModel;

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest();
    ~HeadlessTest() override;
    void SetUp() override;
    void TearDown() override;

    // Loads script text for the program to consume as it polls; a bad line throws
    // std::invalid_argument naming the line.
    void script(std::string_view text);
    // Runs body until the script has ended (true) or body returns (false).
    bool run_until_script_ends(const std::function<void()>& body);
    // Runs body until the program ends; its exit status, or -1 (and a failure) otherwise.
    int run_until_exit(const std::function<void()>& body);

    void push_key(int ascii, int scan);
    void push_key(const NamedKey& k) { push_key(k.ascii, k.scan); }
    void mouse_at(int x, int y, unsigned buttons = 0);

    std::int64_t now_us() const;
    void advance_ms(unsigned ms);

    HeadlessHost& host() { return *host_; }
    // The host's mouse reads so far, and an arm view for it to move on (without the host's header).
    std::int64_t mouse_reads() const;
    void attach_arm_view(ArmViewModel* view);
    SimulatedCard& card() { return *card_; }
    const std::vector<CardAccess>& card_log() const { return log_->entries(); }
    void clear_card_log() { log_->clear(); }

    // Colour number, and RGB through the palette, of one frame pixel.
    Rgb rgb(int x, int y) const;
    // The whole frame through the palette, row-major.
    std::vector<Rgb> shot_frame() const;

private:
    std::unique_ptr<SimulatedCard> card_;
    std::unique_ptr<CardLog> log_;
    std::unique_ptr<HeadlessHost> host_;
};

// Compares the frame (through the palette) exactly with tests/golden/NAME.png.
void expect_frame_matches_golden(const std::string& name);
// The same against REFERENCE_DIR/NAME.png.
void expect_frame_matches_image(const std::string& reference_dir, const std::string& name);
// The same for any picture, against tests/golden/NAME.png or REFERENCE_DIR/NAME.png.
void expect_image_matches_golden(const std::string& name, const RgbImage& image);
void expect_image_matches(const std::string& reference_dir, const std::string& name, const RgbImage& image);
// Reads a PNG file; false if it is missing or not a readable PNG.
bool read_png(const std::string& path, RgbImage& image);
// Where a mismatch with NAME.png leaves the picture.
std::string golden_actual_path(const std::string& name);

}  // namespace armpanel
