// The names a folder holds, read once and read again only when the folder changes: looking a
// name up, in any case, costs the same in a folder of 200,000 files as in an empty one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace armpanel {

// A folder's names, kept in one block of memory (a folder of 200,000 is read in one go).
class FolderNames {
public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t from = i ? ends_[i - 1] : 0;
        return std::string_view(text_).substr(from, ends_[i] - from);
    }
    void add(std::string_view name) {
        text_.append(name);
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};

// The names in the current folder (no "." or ".."), in no particular order; listed again when
// the folder is another, or its modification time moved, or it changed less than 2 s before it
// was listed (a change within one tick of the file system's clock can leave the time as it was).
const FolderNames& current_folder_names();

// The names in the current folder equal to `name` ignoring case, sorted.
std::vector<std::string> current_folder_names_like(const std::string& name);

}  // namespace armpanel
