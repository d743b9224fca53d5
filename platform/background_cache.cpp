/*
 * Holds decoded pictures in a short list. A lookup needs both the file identity and the whole
 * palette to match, while storing first drops what is held for the same device and inode, then
 * adds the new picture if its file was settled.
 */
#include "platform/background_cache.h"

#include <algorithm>
#include <utility>

namespace armpanel {

ShownColours shown_colours() {
    ShownColours c;
    for (int k = 0; k < kColours; ++k) c[static_cast<std::size_t>(k)] = frame_colour(k);
    return c;
}

bool settled(const FileIdentity& file, std::int64_t read_ns) { return file.modified_ns <= read_ns - kSettledAfterNs; }

// The pointer leads into entries_, so it must not be used after the next keep or clear.
const MappedPicture* BackgroundCache::find(const FileIdentity& file, const ShownColours& colours) const {
    for (const Entry& e : entries_)
        if (e.file == file && e.colours == colours) return &e.picture;
    return nullptr;
}

void BackgroundCache::keep(const FileIdentity& file, const ShownColours& colours, std::int64_t decoded_ns,
                           MappedPicture picture) {
    // an older picture of the same file (or under other colours) is of no more use
    std::erase_if(entries_, [&](const Entry& e) { return e.file.device == file.device && e.file.inode == file.inode; });
    if (!settled(file, decoded_ns)) return;
    // used is set by keep and not by find, so the entry stored longest ago goes, however often it
    // was found.
    if (entries_.size() >= kCachedBackgrounds)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                        [](const Entry& a, const Entry& b) { return a.used < b.used; }));
    entries_.push_back({file, colours, std::move(picture), ++uses_});
}

void BackgroundCache::clear() { entries_.clear(); }

BackgroundCache& background_cache() {
    static BackgroundCache cache;
    return cache;
}

}  // namespace armpanel
