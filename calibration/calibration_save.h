// servo.txt and arm.txt saved together as a calibration leaves them: through the program's one
// writer, both made ready before either replaces its file, and the first put back as it was when
// the second cannot be saved, so that the two never disagree on disk.
#pragma once
#include <string>

namespace armpanel {

struct SettingsFile {
    std::string path;
    std::string text;
};

// False, with why ("arm.txt: Is a directory"), when either cannot be saved; both then as they were.
bool save_together(const SettingsFile& first, const SettingsFile& second, std::string& why);

}  // namespace armpanel
