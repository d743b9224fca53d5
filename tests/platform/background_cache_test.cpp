/*
 * Checks that a decoded background is handed back only while its file and the colours on show are
 * the ones it was kept with. A file is known by device, inode, size and modification time, all
 * made up here, and the time of reading is passed to keep(), so neither real files nor the system
 * clock affect the results. keep() decides whether a picture may be stored at all, and find()
 * answers with the picture or null.
 */
#include "platform/background_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace armpanel {
namespace {

constexpr std::int64_t kLongAgo = 1'000'000'000'000'000'000;  // 2001, in ns since the epoch
constexpr std::int64_t kNow = kLongAgo + 3600'000'000'000;    // an hour later
// Device, inode, size and modification time, in that order; an hour older than kNow, so keep()
// accepts it.
constexpr FileIdentity kFile{7, 1234, 5678, kLongAgo};

// Each colour gets its own red, up to 15 * 16 = 240, while blue stays 0 so that a test can alter a
// single entry by setting it to 1.
ShownColours standard() {
    ShownColours c{};
    for (std::size_t k = 0; k < c.size(); ++k) c[k] = {static_cast<std::uint8_t>(k * 16), 0, 0};
    return c;
}

MappedPicture picture(std::uint8_t colour) { return {2, 1, {colour, colour}}; }

TEST(BackgroundCache, AnyChangeOfTheFileOrTheColoursFindsNothing) {
    BackgroundCache cache;
    cache.keep(kFile, standard(), kNow, picture(5));
    ASSERT_NE(cache.find(kFile, standard()), nullptr);
    EXPECT_EQ(cache.find(kFile, standard())->pixels, picture(5).pixels);

    struct Case { const char* what; FileIdentity file; int colour_changed; };
    const Case cases[] = {{"device", {8, 1234, 5678, kLongAgo}, -1},
                          {"inode", {7, 1235, 5678, kLongAgo}, -1},
                          {"size", {7, 1234, 5679, kLongAgo}, -1},
                          {"modified a nanosecond later", {7, 1234, 5678, kLongAgo + 1}, -1},
                          {"modified a second earlier", {7, 1234, 5678, kLongAgo - 1'000'000'000}, -1},
                          {"colour 0 shows otherwise", kFile, 0},
                          {"colour 15 shows otherwise", kFile, 15}};
    for (const Case& c : cases) {
        ShownColours colours = standard();
        if (c.colour_changed >= 0) colours[static_cast<std::size_t>(c.colour_changed)].b = 1;
        EXPECT_EQ(cache.find(c.file, colours), nullptr) << c.what;
    }
}

// A write in the same tick of the file system's clock as the one before it keeps the
// modification time: a file modified shortly before it was read is decoded every time.
TEST(BackgroundCache, OnlyFilesSettledBeforeTheyWereReadAreKept) {
    struct Case { std::int64_t modified_ago_ns; bool kept; };
    // The limit itself counts as settled, one nanosecond less does not. The negative age is a file
    // dated after the moment it was read, which is not kept either.
    for (Case c : {Case{0, false}, Case{kSettledAfterNs - 1, false}, Case{kSettledAfterNs, true},
                   Case{-5'000'000'000, false}, Case{3600'000'000'000, true}}) {
        BackgroundCache cache;
        const FileIdentity file{1, 2, 3, kNow - c.modified_ago_ns};
        cache.keep(file, standard(), kNow, picture(1));
        EXPECT_EQ(cache.find(file, standard()) != nullptr, c.kept) << "modified " << c.modified_ago_ns << " ns before";
    }
}

TEST(BackgroundCache, ANewPictureOfAFileReplacesItsOldOne) {
    BackgroundCache cache;
    cache.keep(kFile, standard(), kNow, picture(1));
    FileIdentity rewritten = kFile;
    // Device and inode stay the same, so this is still the same file to the cache and takes the
    // place of the old entry.
    rewritten.size += 1;
    cache.keep(rewritten, standard(), kNow, picture(2));
    EXPECT_EQ(cache.find(kFile, standard()), nullptr);
    ASSERT_NE(cache.find(rewritten, standard()), nullptr);
    EXPECT_EQ(cache.find(rewritten, standard())->pixels, picture(2).pixels);
    // a rewrite modified just now also forgets the old picture
    FileIdentity fresh = kFile;
    // An age of zero keeps picture 3 from being stored, yet the call must still drop picture 2,
    // which belongs to the same inode.
    fresh.modified_ns = kNow;
    cache.keep(fresh, standard(), kNow, picture(3));
    EXPECT_EQ(cache.find(rewritten, standard()), nullptr);
}

TEST(BackgroundCache, TheFileKeptLongestAgoMakesRoom) {
    BackgroundCache cache;
    // One file more than the cache holds, so keeping the last one pushes out inode 1 and nothing
    // else.
    for (std::uint64_t inode = 1; inode <= kCachedBackgrounds + 1; ++inode)
        cache.keep({1, inode, 10, kLongAgo}, standard(), kNow, picture(static_cast<std::uint8_t>(inode)));
    EXPECT_EQ(cache.find({1, 1, 10, kLongAgo}, standard()), nullptr);
    for (std::uint64_t inode = 2; inode <= kCachedBackgrounds + 1; ++inode)
        EXPECT_NE(cache.find({1, inode, 10, kLongAgo}, standard()), nullptr) << inode;
    cache.clear();
    EXPECT_EQ(cache.find({1, 2, 10, kLongAgo}, standard()), nullptr);
}

}  // namespace
}  // namespace armpanel
