/*
 * Builds the arm out of boxes strung from joint to joint of the frame it is given, so a new pose
 * needs no angles here. Each box starts at a point, runs along a vector and is centred across it.
 * The boxes are only added to the scene; sorting and painting come later.
 */
#include "armview/arm_model.h"

#include <algorithm>

namespace armpanel {
namespace {

// Sizes across, in millimetres.
constexpr double kBasePlateMm = 130.0;
constexpr double kBasePlateHighMm = 12.0;
constexpr double kTurretMm = 64.0;
constexpr double kShoulderHubMm = 52.0;  // the hub's length along its axis
constexpr double kUpperArmWideMm = 34.0;
constexpr double kUpperArmDeepMm = 26.0;
constexpr double kForearmWideMm = 28.0;
constexpr double kForearmDeepMm = 22.0;
constexpr double kJointMm = 30.0;        // elbow and wrist hubs, along their axis
constexpr double kWristWideMm = 24.0;
constexpr double kPalmWideMm = 84.0;
constexpr double kPalmDeepMm = 22.0;
constexpr double kFingerWideMm = 8.0;
constexpr double kFingerDeepMm = 16.0;

}  // namespace

void add_arm(Scene& scene, const ArmFrame& f, const ArmColours& c) {
    const Vec3 up{0, 0, 1};
    const Style base{c.base, c.alpha}, links{c.links, c.alpha}, joints{c.joints, c.alpha}, grip{c.gripper, c.alpha};
    scene.add_box({0, 0, 0}, up * kBasePlateHighMm, f.forward, kBasePlateMm, kBasePlateMm, base);
    // The turret fills the height from the plate's top to the shoulder; a shoulder below the plate
    // gives height 0 instead of a box turned downwards.
    scene.add_box({0, 0, kBasePlateHighMm}, up * std::max(f.shoulder.z - kBasePlateHighMm, 0.0), f.forward, kTurretMm,
                  kTurretMm, base);
    // hubs lie along the side axis, centred on their joint
    auto hub = [&](Vec3 at, double length, double thick) {
        scene.add_box(at - f.side * (length / 2), f.side * length, f.forward, thick, thick, joints);
    };
    // The hub is 52 + 26 = 78 mm long and the upper arm 26 mm across the same axis, so 26 mm
    // stands out on either side.
    hub(f.shoulder, kShoulderHubMm + kUpperArmDeepMm, kShoulderHubMm * 0.8);
    scene.add_box(f.shoulder, f.elbow - f.shoulder, f.side, kUpperArmDeepMm, kUpperArmWideMm, links);
    hub(f.elbow, kJointMm + kForearmDeepMm, kJointMm);
    scene.add_box(f.elbow, f.wrist - f.elbow, f.side, kForearmDeepMm, kForearmWideMm, links);
    hub(f.wrist, kJointMm, kJointMm * 0.8);
    scene.add_box(f.wrist, f.palm - f.wrist, f.fingers, kWristWideMm, kWristWideMm, joints);
    scene.add_box(f.palm, f.finger_root - f.palm, f.fingers, kPalmWideMm, kPalmDeepMm, grip);
    const Vec3 finger_root = f.finger_root;
    for (double side : {-1.0, 1.0}) {
        // Offsets each finger's centre so that the inner faces are opening_mm apart: for 20 mm the
        // centres lie (20 + 8) / 2 = 14 mm out and the faces 10 mm out.
        const Vec3 at = finger_root + f.fingers * (side * (f.opening_mm + kFingerWideMm) / 2);
        scene.add_box(at, f.tip - f.finger_root, f.fingers, kFingerWideMm, kFingerDeepMm, grip);
    }
}

}  // namespace armpanel
