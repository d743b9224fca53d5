// Poses taught in space, recorded and saved by the program: armpanel-seq tip lists the points
// they were taught at.
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "armview/arm_view_model.h"
#include "core/core.h"
#include "state/state.h"
#include "platform/file_save.h"
#include "store/sequence_text.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/program_state.h"
#include "tools/seq/seq_cli.h"

namespace armpanel {
namespace {

class TaughtTip : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        flags_at_load();
        view_ = std::make_unique<ArmViewModel>(card(), default_joint_table());
        attach_arm_view(view_.get());
    }
    std::unique_ptr<ArmViewModel> view_;
};

TEST_F(TaughtTip, TheTipPrintoutOfASavedFileMatchesThePointsTaught) {
    struct Point {
        double x, y, z, pitch;
    };
    const Point points[] = {{190, 30, 150, -30}, {220, -60, 120, -45}, {150, 150, 180, -20}};
    // F5: the simulator's pose is recorded; each tip line teaches it, Enter records it
    std::string text = "wait 1\nkey F5\n";
    for (const Point& p : points) {
        char line[96];
        std::snprintf(line, sizeof line, "tip %g %g %g %g\nwait 0.3\nkey Enter\n", p.x, p.y, p.z, p.pitch);
        text += line;
    }
    script(text);
    EXPECT_TRUE(run_until_script_ends([] { main(); }));
    ASSERT_EQ(nli, 3);
    const std::string file = temp_path("TAUGHT.men");
    ASSERT_TRUE(replace_file(file, sequence_file_text(rec, nli)));

    std::string out, err;
    ASSERT_EQ(run_seq({"tip", file, "--csv"}, out, err), 0) << err;
    std::istringstream rows(out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "line,x,y,z,pitch,crosses");
    for (const Point& p : points) {
        ASSERT_TRUE(std::getline(rows, row));
        int line = 0;
        double x = 0, y = 0, z = 0, pitch = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%d,%lf,%lf,%lf,%lf", &line, &x, &y, &z, &pitch), 5) << row;
        // the file holds whole axis values: the joints rounded move the tip a few mm at most
        EXPECT_LT(std::hypot(x - p.x, y - p.y, z - p.z), 5.0) << row;
        EXPECT_NEAR(pitch, p.pitch, 1.5) << row;
    }
    std::remove(file.c_str());
}

}  // namespace
}  // namespace armpanel
