// Scratch folders of the tests, all made one way: a fresh folder under the test temporary
// directory, named by what it is for and by this run (test programs of several build folders run
// at once), removed with everything in it when the object goes.
#pragma once
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace armpanel {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    pid_t owner_;  // a forked child leaving never removes its parent's folder
};

// A scratch folder that is the current directory while it lives; the old one comes back after.
class InScratchFolder : public ScratchFolder {
public:
    explicit InScratchFolder(const std::string& tag);
    ~InScratchFolder();

private:
    std::filesystem::path old_;
};

// A path for a scratch file in this test process's scratch folder (removed when the process ends).
std::string temp_path(const std::string& name);

}  // namespace armpanel
