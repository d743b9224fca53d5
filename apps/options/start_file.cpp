/*
 * Turns a file named on the command line into the keys that load it. The word is recognised by its
 * ending, the path is checked against the disk and split into folder and base name, and the base
 * name is spelt out as keystrokes for the load dialog. A name left empty goes with a filled
 * why_not, so that pair has to be looked at before any strokes are made.
 */
#include "apps/options/start_file.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "store/sequence_name.h"

namespace armpanel {
namespace {

constexpr std::string_view kSequenceExtension = ".men";

}  // namespace

bool names_sequence_file(std::string_view word) {
    // A bare ".men" is refused as well, and shorter words leave here before the subtraction below
    // could wrap.
    if (word.size() <= kSequenceExtension.size()) return false;
    const std::string_view ext = word.substr(word.size() - kSequenceExtension.size());
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != kSequenceExtension[i]) return false;
    return true;
}

bool find_start_file(const std::string& path, StartFile& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A status that cannot be determined has type none and fails exists() too, so it is reported
    // like a missing file.
    if (!fs::exists(st)) {
        error = path + ": no such file";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = path + ": not an ordinary file";
        return false;
    }
    const fs::path file = fs::absolute(path, ec);
    out.folder = file.parent_path().string();
    const std::string base = file.stem().string();
    const std::string whole = file.filename().string();
    out.name.clear();
    out.why_not.clear();
    // The stem drops only the last extension: a.b.men leaves "a.b", and the dot still in it makes
    // the file not loadable by name.
    if (!typeable_name(whole.c_str()) || base.find('.') != std::string::npos)
        out.why_not = whole + ": the load dialog takes names of 1 to 8 letters, digits or _ - $ ~ ! # % & ' ( ) @ ^ { }";
    else
        out.name = base;
    return true;
}

std::vector<KeyCode> load_strokes(const std::string& name) {
    std::vector<KeyCode> keys{{kKeyF8.ascii, kKeyF8.scan}, {kKeyF5.ascii, kKeyF5.scan}, {kKeyTab.ascii, kKeyTab.scan}};
    // the field shows the folder's first file: rub it out before typing
    for (int i = 0; i < kBaseNameMax; ++i) keys.push_back({kKeyBackspace.ascii, kKeyBackspace.scan});
    for (char c : name) keys.push_back(printable_stroke(c));
    keys.push_back({kKeyEnter.ascii, kKeyEnter.scan});  // ends the typing
    keys.push_back({kKeyEnter.ascii, kKeyEnter.scan});  // loads
    return keys;
}

}  // namespace armpanel
