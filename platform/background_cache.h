// Backgrounds already mapped to the sixteen colours, kept per file so that showing one again
// is a frame copy. An entry serves only while the file's identity and the palette are the same.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace armpanel {

constexpr int kCachedBackgrounds = 4;           // files kept at once; the screens use two
constexpr std::int64_t kSettledAfterNs = 2'000'000'000;  // coarser than any file system's clock

// What fstat says of an opened file: any write, replacement or move changes one of these, but a
// write within one tick of the file system's clock may leave the modification time as it was.
struct FileIdentity {
    std::uint64_t device, inode;
    std::int64_t size;
    std::int64_t modified_ns;  // since the epoch
    bool operator==(const FileIdentity&) const = default;
};

// True when the file was last modified at least kSettledAfterNs before `read_ns` (real time,
// since the epoch): any later write then changes its identity.
bool settled(const FileIdentity& file, std::int64_t read_ns);

using ShownColours = std::array<Rgb, kColours>;  // what the sixteen colour numbers show now
ShownColours shown_colours();

// The part of a picture on the screen, as colour numbers: `rows` rows of `cols` pixels.
struct MappedPicture {
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> pixels;
};

class BackgroundCache {
public:
    // The picture kept for this file under these colours, or null.
    const MappedPicture* find(const FileIdentity& file, const ShownColours& colours) const;
    // Keeps a picture just decoded, `decoded_ns` being the real time (since the epoch) when its
    // file was opened; only a file settled by then is kept (see settled), and a picture kept
    // before of the same file is dropped either way.
    void keep(const FileIdentity& file, const ShownColours& colours, std::int64_t decoded_ns, MappedPicture picture);
    void clear();

private:
    struct Entry {
        FileIdentity file;
        ShownColours colours;
        MappedPicture picture;
        std::uint64_t used;  // the entry kept longest ago makes room
    };
    std::vector<Entry> entries_;
    std::uint64_t uses_ = 0;
};

// The viewer's own cache.
BackgroundCache& background_cache();

}  // namespace armpanel
