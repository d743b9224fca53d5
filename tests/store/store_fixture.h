// StoreTest: the headless fixture run in a fresh empty folder, with an empty sequence and
// helpers to build files, read them back and recognise the box a call stops on.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/state.h"
#include "platform/frame.h"
#include "screens/screens.h"
#include "dialogs/dialogs.h"
#include "platform/file_save.h"
#include "tests/support/frame_access.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_folder.h"

namespace armpanel {

inline pos Pose(int a0, int a1, int a2, int a3, int a4, int a5, int t) {
    return pos{{static_cast<unsigned char>(a0), static_cast<unsigned char>(a1),
                static_cast<unsigned char>(a2), static_cast<unsigned char>(a3),
                static_cast<unsigned char>(a4), static_cast<unsigned char>(a5)},
               static_cast<unsigned char>(t)};
}

inline bool operator==(const pos& a, const pos& b) {
    for (int i = 0; i < kAxes; ++i)
        if (a.a[i] != b.a[i]) return false;
    return a.t == b.t;
}

inline std::ostream& operator<<(std::ostream& o, const pos& p) {
    return o << "{" << +p.a[0] << " " << +p.a[1] << " " << +p.a[2] << " " << +p.a[3] << " " << +p.a[4]
             << " " << +p.a[5] << " t" << +p.t << "}";
}

// The file text of these poses: count, then a0..a4, 0, a5, t for each, one value a line.
inline std::string file_of(std::initializer_list<pos> lines, const char* eol = "\r\n") {
    std::string s;
    const auto value_line = [&](long v) { s.append(" ").append(std::to_string(v)).append(" ").append(eol); };
    value_line(static_cast<long>(lines.size()));
    for (const pos& p : lines)
        for (int v : {+p.a[0], +p.a[1], +p.a[2], +p.a[3], +p.a[4], 0, +p.a[5], +p.t}) value_line(v);
    return s;
}

class StoreTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scratch_ = std::make_unique<InScratchFolder>(std::string("store-") +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir_ = scratch_->path();
        // a state folder of the test's own, that a user dropped to "nobody" may write to as well
        state_ = std::make_unique<ScratchFolder>("store-state");
        std::filesystem::permissions(state_->path(), std::filesystem::perms::all);
        ::setenv("XDG_STATE_HOME", state_->path().c_str(), 1);
        state_at_start();
        MOD = 1;
        for (pos& r : rec) r = Pose(1, 2, 3, 4, 5, 6, 7);  // recognisable filler
        for (int i = 0; i < kLamps; ++i) L[i].SetShow(600, 20 + 12 * i, 4, 12, 0);
    }
    void TearDown() override {
        file_write = saved_writer_;
        file_sync = saved_sync_;
        file_open_unnamed = saved_opener_;
        file_allocate = saved_allocator_;
        scratch_.reset();
        state_.reset();
        ::unsetenv("XDG_STATE_HOME");
        HeadlessTest::TearDown();
    }

    static void put_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string file_bytes(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void set_sequence(std::initializer_list<pos> lines) {
        nli = 0;
        for (const pos& p : lines) rec[nli++] = p;
    }
    // The pixels a box covers: its window and shadow.
    static Frame box_area(const Frame& f) {
        Frame out;
        for (int y = 160; y <= 323; ++y)
            for (int x = 220; x <= 423; ++x) out.push_back(f[pixel_index(x, y)]);
        return out;
    }

    // Runs body on these script lines (none by default): the frame it stops on when it
    // waits for the user after them, nothing when it returns.
    std::optional<Frame> stops_on(const std::function<void()>& body, const std::string& lines = "") {
        script(lines);
        if (!run_until_script_ends(body)) return std::nullopt;
        return frame_copy();
    }
    // The pixels of a message box left open on a black screen.
    Frame message_box(int code) {
        frame_reset();
        Frame f = box_area(*stops_on([code] { Messaggio(code); }));
        frame_reset();
        EXPECT_NE(f, box_area(frame_copy())) << "message " << code << " drew nothing";
        return f;
    }
    // The box area of the frame body stops on, or nothing when it does not stop.
    std::optional<Frame> box_shown(const std::function<void()>& body, const std::string& lines = "") {
        std::optional<Frame> f = stops_on(body, lines);
        if (!f) return std::nullopt;
        return box_area(*f);
    }
    // Runs body with these script lines; true when it returned before the script ran out.
    bool completes(const std::string& lines, const std::function<void()>& body) {
        script(lines);
        return !run_until_script_ends(body);
    }

private:
    std::unique_ptr<InScratchFolder> scratch_;
    std::unique_ptr<ScratchFolder> state_;
    std::filesystem::path dir_;
    FileWriter saved_writer_ = file_write;
    FileSync saved_sync_ = file_sync;
    UnnamedOpener saved_opener_ = file_open_unnamed;
    FileAllocator saved_allocator_ = file_allocate;
};

}  // namespace armpanel
