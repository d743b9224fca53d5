// The program started as main starts it, in a working folder of its own holding the shipped
// pictures and backgrounds, and helpers that read widgets back from the frame.
#pragma once
#include <gif_lib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "state/state.h"
#include "platform/graphics.h"
#include "screens/screens.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {

struct ScreenArea {
    int x1, y1, x2, y2;
};

// What a three-digit readout shows: its value and the colour of its lit segments.
struct Shown {
    int value;   // -1 when a digit cannot be read
    int colour;  // -1 when no segment is lit (a blank readout)
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << "{" << s.value << " in " << s.colour << "}";
}

class ScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        scratch_ = std::make_unique<InScratchFolder>("screens-" + name);
        for (const auto& f : fs::directory_iterator(fs::path(ARMPANEL_SOURCE_DIR) / "assets"))
            fs::copy_file(f.path(), scratch_->path() / f.path().filename());
        pictures_at_load();
        state_at_start();
    }

    void TearDown() override {
        closegraph();
        scratch_.reset();
        HeadlessTest::TearDown();
    }

    // main's start-up up to the main loop, on the state the test has set.
    void Start() {
        CaricaBmp();
        M.Attiva();
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        M.AC();
        Sfondo();
        Disegna();
    }

    // Runs the main loop over a script (a watchdog wait ends it should a dialog stay open).
    void Loop(const std::string& text) {
        script(text + "wait 1\n");
        EXPECT_TRUE(run_until_script_ends([] { for (;;) MainLoopPass(); }));
    }

    static void Lines(int n) {
        for (int i = 0; i < n; ++i)
            rec[i] = pos{{static_cast<unsigned char>(i), static_cast<unsigned char>(100 + i), 2, 30, 255, 9},
                         static_cast<unsigned char>(i % 4)};
        nli = n;
    }

    bool Lit(int x, int y) const { return pixel_at(x, y) == 12; }

    // Reads the three digits of a readout frame back from their segments.
    Shown Read(const ScreenArea& b) const {
        // Middle pixel of each segment in a 6 x 11 digit cell, segments 0 to 6.
        static const int seg[7][2] = {{2, 0}, {5, 2}, {5, 7}, {2, 10}, {0, 7}, {0, 2}, {2, 5}};
        // Segments lit per digit, bit s for segment s.
        static const int digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        const int face = pixel_at(b.x1 + 1, b.y1 + 1);
        const int xd = (b.x1 + b.x2 - 6 * 3 - 2 * 2) / 2 + 1;
        const int yd = (b.y1 + b.y2 - 11) / 2 + 1;
        Shown s{0, -1};
        for (int d = 0; d < 3; d++) {
            int mask = 0;
            for (int k = 0; k < 7; k++) {
                const int c = pixel_at(xd + 8 * d + seg[k][0], yd + seg[k][1]);
                if (c == face) continue;
                mask |= 1 << k;
                s.colour = c;
            }
            int digit = -1;
            for (int v = 0; v < 10; v++)
                if (digits[v] == mask) digit = v;
            s.value = digit < 0 || s.value < 0 ? -1 : s.value * 10 + digit;
        }
        if (s.colour < 0) s.value = -1;
        return s;
    }

    // The background picture of a screen as the viewer draws it.
    static std::vector<unsigned char> Background(const char* file) {
        std::vector<unsigned char> out;
        int error = 0;
        GifFileType* gif = DGifOpenFileName(file, &error);
        if (gif && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
            const SavedImage& im = gif->SavedImages[0];
            out.assign(im.RasterBits, im.RasterBits + im.ImageDesc.Width * im.ImageDesc.Height);
        }
        if (gif) DGifCloseFile(gif, &error);
        return out;
    }

private:
    std::unique_ptr<InScratchFolder> scratch_;
};

}  // namespace armpanel
