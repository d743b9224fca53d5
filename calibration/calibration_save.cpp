#include "calibration/calibration_save.h"

#include <cstdio>

#include "platform/file_save.h"
#include "platform/line_file.h"

namespace armpanel {
namespace {

// The new contents made ready beside the file, not yet in its place; false with why.
bool ready(FileReplacement& r, const SettingsFile& f, std::string& why) {
    if (r.begin(f.path, &why) && r.append(f.text)) return true;
    if (why.empty()) r.commit(&why);  // a failed append says why at its commit, which then refuses
    return false;
}

}  // namespace

bool save_together(const SettingsFile& first, const SettingsFile& second, std::string& why) {
    const LineFile old = read_line_file(first.path);  // to put back should the second fail
    FileReplacement a, b;
    std::string reason;
    if (!ready(a, first, reason)) {
        why = first.path + ": " + reason;
        return false;
    }
    if (!ready(b, second, reason)) {
        why = second.path + ": " + reason;
        return false;
    }
    if (!a.commit(&reason)) {
        why = first.path + ": " + reason;
        return false;
    }
    if (b.commit(&reason)) return true;
    why = second.path + ": " + reason;
    std::string back;
    if (!old.found) {
        std::remove(first.path.c_str());
    } else if (!old.ok() || !replace_file(first.path, old.text, &back)) {
        why += "; " + first.path + " could not be put back" + (back.empty() ? "" : ": " + back);
    }
    return false;
}

}  // namespace armpanel
