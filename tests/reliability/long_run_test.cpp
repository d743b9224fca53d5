// An hour of virtual time of seeded random keys and clicks over both screens and every dialog,
// with the state's invariants checked at every poll and wait and, whenever no dialog is open,
// the screen compared with a fresh drawing of the same state.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "picture/png_image.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "screens/layout.h"
#include "screens/screens.h"
#include "tests/support/program_state.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kRunUs = 3600LL * 1'000'000;  // one hour of virtual time
constexpr std::int64_t kSeedRunUs = 300LL * 1'000'000; // five minutes for each of the seeds
constexpr std::uint32_t kSeeds = 50;                  // seeds 1 to 50
constexpr std::uint32_t kDefaultSeed = 20261222;     // ARMPANEL_LONG_RUN_SEED picks another run
constexpr double kIdleSeconds = 0.5;                 // longer than any pass of the main loop
constexpr std::size_t kChunksKept = 12;              // recent inputs shown when a check fails
constexpr ScreenRect kExit = command_button(4);      // only the exit macro goes near it
constexpr const char* kNames[] = {"A1", "SEQ", "Duvevo1", "Z9"};  // names saved and loaded

struct Point {
    int x, y;
};

// Each random draw sits in a statement of its own, so that a seed gives one run whatever the
// compiler's order of evaluation.
Point inside(const ScreenRect& r, std::mt19937& rng) {
    const int x = std::uniform_int_distribution<int>(r.x1, r.x2)(rng);
    const int y = std::uniform_int_distribution<int>(r.y1, r.y2)(rng);
    return {x, y};
}

bool on_exit_button(Point p) { return p.x >= kExit.x1 && p.x <= kExit.x2 && p.y >= kExit.y1 && p.y <= kExit.y2; }

// Forwards to the fixture's host; when the script runs out it calls back instead of ending,
// so the program is never unwound in the middle of a dialog.
class RunHost final : public Host {
public:
    RunHost(HeadlessHost& inner, std::function<void()> ran_out, std::function<void()> each_step)
        : inner_(inner), ran_out_(std::move(ran_out)), each_step_(std::move(each_step)) {}

    std::int64_t now_us() override { return inner_.now_us(); }
    void delay_ms(unsigned ms) override { guarded([&] { inner_.delay_ms(ms); }); }
    void poll(Poll what) override { guarded([&] { inner_.poll(what); }); }
    void graphics_mode(bool on) override { inner_.graphics_mode(on); }
    [[noreturn]] void end_program(int code) override { inner_.end_program(code); }

private:
    template <class F>
    void guarded(F f) {
        try {
            f();
        } catch (const ScriptEnded&) {
            ran_out_();
        }
        each_step_();
    }

    HeadlessHost& inner_;
    std::function<void()> ran_out_, each_step_;
};

class LongRun : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scratch_ = std::make_unique<InScratchFolder>("long-run");
        dir_ = scratch_->path();
        for (const auto& e : fs::directory_iterator(fs::path(ARMPANEL_SOURCE_DIR) / "assets"))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir_ / e.path().filename());
        if (const char* s = std::getenv("ARMPANEL_LONG_RUN_SEED")) seed_ = static_cast<std::uint32_t>(std::stoul(s));
        rng_.seed(seed_);
    }
    void TearDown() override {
        scratch_.reset();
        HeadlessTest::TearDown();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double seconds(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    template <class T, std::size_t N>
    const T& one_of(const T (&options)[N]) { return options[pick(static_cast<int>(N))]; }

    std::string click(Point p) { return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }
    std::string wait(double lo, double hi) { return "wait " + std::to_string(seconds(lo, hi)) + "\n"; }

    // A click anywhere on the screen but the exit button.
    std::string stray_click() {
        Point p;
        do p = inside({0, 0, kScreenWidth - 1, kScreenHeight - 1}, rng_);
        while (on_exit_button(p));
        return click(p);
    }

    std::string card_line() {
        std::string axes;
        for (int i = 0; i < kAxes; ++i) axes.append(" ").append(std::to_string(pick(256)));
        switch (pick(6)) {
        case 0: return "sim" + axes + "\n";
        case 1: return "arm" + axes + "\n";
        case 2: return pick(4) ? "speed " + std::to_string(10 + pick(400)) + "\n" : "speed instant\n";
        case 3: return "fault frozen\n";
        case 4: return "fault noise " + std::to_string(1 + pick(12)) + "\n";
        default: return "fault off\n";
        }
    }

    // Opens the exit question and answers no, by key or by its button.
    std::string exit_refused() {
        if (pick(2)) return std::string("key Esc\n") + one_of({"key Esc\n", "key n\n", "key N\n"});
        const std::string open = click(inside(kExit, rng_));
        return open + click(inside({330, 270, 400, 300}, rng_));
    }

    // The load dialog: steps through the list or types a name, then confirms.
    std::string load() {
        std::string s = "key F5\n";
        if (pick(2)) {
            for (int i = pick(4); i > 0; --i) s += one_of({"key Right\n", "key Left\n", "click 385 235\n", "click 255 235\n"});
        } else {
            s += std::string("key Tab\ntype ") + one_of(kNames) + "\nkey Enter\n";
        }
        return s + "key Enter\n" + one_of({"key y\n", "key n\n"});
    }

    // The save dialog under a name of the small set, overwriting when asked.
    std::string save() {
        std::string s = "key F6\n";
        if (pick(3)) s += std::string("key Tab\ntype ") + one_of(kNames) + "\nkey Enter\n";
        return s + "key Enter\n" + one_of({"key y\n", "key n\nclick 365 285\n"});
    }

    // The line editor on the current line, an inserted or an appended one.
    std::string line_editor() {
        std::string s = one_of({"key Enter\n", "key Ins\n", "key Backspace\n"});
        for (int i = pick(6); i > 0; --i) {
            const int row = pick(7);
            const bool held = pick(2);
            const int x = pick(2) ? 320 : 380;
            if (!held) {
                s += click({x, 140 + 30 * row});
                continue;
            }
            const double hold_s = seconds(0.1, 1.5);
            s += "hold " + std::to_string(x) + " " + std::to_string(140 + 30 * row) + " " + std::to_string(hold_s) + "\n";
        }
        return s + (pick(3) ? "key Enter\n" : click(inside({330, 350, 400, 380}, rng_)));
    }

    std::string control_chunk() {
        static const char* const kKeys[] = {"0", "1", "2", "3", "4", "5", "8", "9", "p", "Q", "w", "e", "r",
                                            "t", "i", "o", "h", "L", "k", "j", "Enter", "Space", "F1", "F2",
                                            "F3", "F4", "F5", "F6", "F7", "F9", "F11", "F12", "6", "Left"};
        switch (pick(12)) {
        case 0: case 1: {
            std::string s;
            for (int i = 1 + pick(5); i > 0; --i) s += std::string("key ") + one_of(kKeys) + "\n";
            return s;
        }
        case 2: {
            const int which = pick(3);
            const ScreenRect r = which == 0 ? control_arrow(pick(kControlArrowButtons))
                                 : which == 1 ? command_button(pick(4)) : choice_button(pick(kControlChoiceButtons));
            return click(inside(r, rng_));
        }
        case 3: {
            const Point p = inside(control_arrow(pick(kControlArrowButtons)), rng_);
            return "hold " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(seconds(0.2, 3)) + "\n";
        }
        case 4: return stray_click();
        case 5: return wait(0.5, 20);
        case 6: {
            const std::string line = card_line();
            return line + wait(0.1, 2);
        }
        case 7: return "key F11\n" + wait(1, 300) + "key F12\n";  // up to 600 samples: the store fills
        case 8: return one_of({"key F10\nkey y\n", "key F10\nkey n\n", "key F10\nclick 365 285\n"});
        case 9: return pick(4) ? "key F8\n" : click(inside(choice_button(4), rng_));
        case 10: return exit_refused();
        default: return "key Enter\n" + wait(0.1, 1);
        }
    }

    std::string edit_chunk() {
        static const char* const kKeys[] = {"Space", "F3", "F9", "Home", "Up", "PgUp", "End", "Down",
                                            "PgDn", "Del", "a", "7", "F10", "Left"};
        switch (pick(14)) {
        case 0: case 1: {
            std::string s;
            for (int i = 1 + pick(5); i > 0; --i) s += std::string("key ") + one_of(kKeys) + "\n";
            return s;
        }
        case 2: {
            const int which = pick(3);
            const ScreenRect r = which == 0 ? edit_picture(pick(kEditPictureButtons))
                                 : which == 1 ? command_button(pick(4)) : choice_button(pick(kEditChoiceButtons));
            return click(inside(r, rng_));
        }
        case 3: return stray_click();
        case 4: {
            const std::string play = one_of({"key F1\n", "key F2\n"});
            return play + wait(0.5, 60) + "key F3\n";
        }
        case 5: return load();
        case 6: return save();
        case 7: return line_editor();
        case 8: return one_of({"key F4\nkey y\n", "key F4\nkey n\n"});
        case 9: return pick(3) ? "key F7\n" : click(inside(choice_button(3), rng_));
        case 10: return exit_refused();
        case 11: return card_line();
        case 12: return wait(0.5, 10);
        default: return "key Del\nkey Del\nkey Home\n";
        }
    }

    // One input for whatever dialog is open: keys, typing, or a click in the dialog's area.
    std::string dialog_input() {
        static const char* const kKeys[] = {"Enter", "Esc", "Tab", "Left", "Right", "Up", "Down", "Backspace",
                                            "a", "Z", "5", ".", "Space", "Home", "Del", "F1", "y", "n"};
        std::string s;
        switch (pick(4)) {
        case 0: s = std::string("key ") + one_of(kKeys) + "\n"; break;
        case 1: s = std::string("type ") + one_of({"AB12", "x", "LONGNAME99", "q w"}) + "\n"; break;
        default: s = click(inside({220, 80, 420, 400}, rng_)); break;
        }
        return s + "wait 0.1\n";
    }

    void load_script(const std::string& text) {
        recent_.push_back(text);
        if (recent_.size() > kChunksKept) recent_.pop_front();
        script(text);
    }

    std::string context() const {
        std::ostringstream o;
        o << "seed " << seed_ << ", " << static_cast<double>(now_us()) / 1'000'000.0 << " s virtual; last inputs:\n";
        for (const std::string& c : recent_) o << "---\n" << c;
        return o.str();
    }

    // The invariants of the program state, at every poll and wait.
    void check_state() {
        if (broken_) return;
        std::string why;
        if (nli < 0 || nli > kSequenceLines) why = "nli out of 0..500";
        else if (pin < 0 || lis < pin || lis > pin + kWindowRows - 1) why = "lis outside the shown window";
        else if (nli > 0 && lis >= nli) why = "lis past the last line";
        else if (inc < kStepMin || inc > kStepMax) why = "inc out of 1..10";
        else if (MOD != 1 && PLA != kPlayStopped) why = "playing back off the edit screen";
        if (!why.empty()) {
            broken_ = true;
            ADD_FAILURE() << why << ": nli " << nli << " pin " << pin << " lis " << lis << " inc " << inc << " MOD "
                          << MOD << " PLA " << PLA << "\n" << context();
        }
    }

    // Every widget a fresh drawing sets anew, kept to be put back afterwards.
    struct Widgets {
        Mouse m;
        PulGraf p[kPictureButtons];
        PulText e[kCommandButtons], b[kChoiceButtons];
        Display d[kTableRows][kTableColumns], da[2];
        Led l[kLamps], aut, lr[kTableRows];
    };
    static void keep(Widgets& w) {
        w.m = M;
        std::copy(P, P + kPictureButtons, w.p);
        std::copy(E, E + kCommandButtons, w.e);
        std::copy(B, B + kChoiceButtons, w.b);
        std::copy(&D[0][0], &D[0][0] + kTableRows * kTableColumns, &w.d[0][0]);
        std::copy(DA, DA + 2, w.da);
        std::copy(L, L + kLamps, w.l);
        w.aut = AUT;
        std::copy(LR, LR + kTableRows, w.lr);
    }
    static void put_back(const Widgets& w) {
        M = w.m;
        std::copy(w.p, w.p + kPictureButtons, P);
        std::copy(w.e, w.e + kCommandButtons, E);
        std::copy(w.b, w.b + kChoiceButtons, B);
        std::copy(&w.d[0][0], &w.d[0][0] + kTableRows * kTableColumns, &D[0][0]);
        std::copy(w.da, w.da + 2, DA);
        std::copy(w.l, w.l + kLamps, L);
        AUT = w.aut;
        std::copy(w.lr, w.lr + kTableRows, LR);
    }

    // The screen as a fresh drawing of the state would be, drawn exactly as a screen change does.
    void check_screen() {
        if (broken_) return;
        const Frame shown = frame_copy();
        static Widgets kept;
        keep(kept);

        Sfondo();
        Disegna();
        screen_lamp(MOD).Accendi();
        if (PAU != 0) pause_lamp().Accendi(); else pause_lamp().Spegni();
        if (MOD == 0 && aut != 0) AUT.Accendi();  // recording lights it after the screen was drawn
        const std::uint8_t* fresh = frame_pixels();
        const auto differ = std::mismatch(shown.begin(), shown.end(), fresh).first;
        if (differ != shown.end()) {
            broken_ = true;
            const std::string file = temp_path("long-run-fresh.png");
            write_png(file, frame_image());
            const auto i = static_cast<std::size_t>(differ - shown.begin());
            ADD_FAILURE() << "screen differs from a fresh drawing (" << file << ") at (" << i % kScreenWidth << ", "
                          << i / kScreenWidth << "): shown " << +shown[i] << ", fresh " << +fresh[i] << "\n"
                          << context();
        }
        std::memcpy(frame_pixels_mut(), shown.data(), shown.size());
        frame_touch();
        put_back(kept);
    }

    // The program's own start-up, then its loop one pass at a time, fed with
    // random input for run_us of virtual time.
    void run_for(std::int64_t run_us) {
        bool ran_out = false;   // the last input was handed over
        bool settling = false;  // one pass more before the screen is compared
        int stalls = 0;         // idle spells since the main loop last finished a pass
        RunHost run(
            host(),
            [&] {
                ran_out = true;
                // A pass that outlives an idle spell is held by a dialog: give it an input.
                load_script(stalls++ == 0 ? "wait " + std::to_string(kIdleSeconds) + "\n" : dialog_input());
            },
            [&] { check_state(); });
        set_host(&run);

        try {
            flags_at_load();
            pictures_at_load();
            StartUp();
            load_script(control_chunk());
            while (now_us() < run_us && !broken_) {
                MainLoopPass();
                check_state();
                stalls = 0;
                if (!ran_out) continue;
                ran_out = false;
                // the pass that took the last input may have ended before its next poll redrew
                // what that input left (a button let go while a box was open): one pass more
                settling = !settling;
                if (settling) continue;
                check_screen();
                load_script(MOD == 0 ? control_chunk() : edit_chunk());
            }
        } catch (const ProgramExited& e) {
            ADD_FAILURE() << "the program ended with status " << e.code << "\n" << context();
        }
        set_host(&host());
    }

    void use_seed(std::uint32_t seed) {
        seed_ = seed;
        rng_.seed(seed);
    }

    std::unique_ptr<InScratchFolder> scratch_;
    fs::path dir_;
    std::uint32_t seed_ = kDefaultSeed;
    std::mt19937 rng_;
    std::deque<std::string> recent_;
    bool broken_ = false;
};

TEST_F(LongRun, AnHourOfRandomInputKeepsTheStateAndTheScreenSound) { run_for(kRunUs); }

// Many seeds, each for a few minutes of virtual time.
class LongRunSeeds : public LongRun, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(LongRunSeeds, KeepTheStateAndTheScreenSound) {
    use_seed(GetParam());
    run_for(kSeedRunUs);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongRunSeeds, ::testing::Range(std::uint32_t{1}, std::uint32_t{kSeeds + 1}));

}  // namespace
}  // namespace armpanel
