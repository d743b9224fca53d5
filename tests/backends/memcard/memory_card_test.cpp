/*
 * Checks MemoryCard against an ordinary file in place of the memory device, looking at each access
 * from both sides: a byte the card writes is looked up in the file, and a byte planted in the file
 * is read back through the card. The fixture makes a fresh file of the right size for each test,
 * which then opens its own card on it. The cases cover segment and offset arithmetic, the window's
 * edges, the readout gathered from the traffic, another base, and files that cannot be mapped.
 */
#include "backends/memcard/memory_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_folder.h"

namespace armpanel {
namespace {

namespace fs = std::filesystem;

// A file standing in for physical memory: long enough to hold the card's segment at D0000h.
class FileBackedCard : public ::testing::Test {
protected:
    void SetUp() override {
        // resize_file needs an existing file, so an empty one is created and closed first.
        std::ofstream(path_, std::ios::binary).close();
        fs::resize_file(path_, kCardWindowBase + kCardWindowSize + kTail);
    }

    std::uint8_t file_byte(std::uint32_t at) const {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(at);
        return static_cast<std::uint8_t>(in.get());
    }
    void set_file_byte(std::uint32_t at, std::uint8_t v) const {
        // Opening with in as well as out keeps the contents; out alone would truncate the file
        // under the card.
        std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(at);
        out.put(static_cast<char>(v));
    }

    static constexpr std::uint32_t kTail = 0x1000;  // bytes after the segment, which the card must not touch
    // Declared before path_, whose initialiser uses it: members are built in declaration order.
    const ScratchFolder scratch_{"memcard"};
    const fs::path path_ = scratch_ / "mem";
};

TEST_F(FileBackedCard, SegmentAndOffsetReachTheLinearAddress) {
    MemoryCard card(path_.string());
    ASSERT_TRUE(card.ok()) << card.error();
    struct Case { unsigned seg, off; std::uint32_t linear; };
    // Linear address = segment * 16 + offset: D00E:0006 gives D00E0 + 6 = D00E6, and C001:FFFF
    // gives C0010 + FFFF = D000F, inside the window although its segment lies below it.
    for (Case c : {Case{0xD000, 0x00E0, 0xD00E0},  // axis 0 output
                   Case{0xD00E, 0x0006, 0xD00E6},  // the select register by another segment
                   Case{0xD000, 0x0000, 0xD0000},  // first byte of the window
                   Case{0xDFFF, 0x000F, 0xDFFFF},  // last byte
                   Case{0xC001, 0xFFFF, 0xD000F}}) {
        const auto v = static_cast<std::uint8_t>(c.linear * 7);
        card.write(c.seg, c.off, v, 0);
        EXPECT_EQ(file_byte(c.linear), v) << std::hex << c.seg << ":" << c.off;
        // A value other than the one just written shows that the read fetches the byte from memory
        // and does not echo the last write.
        set_file_byte(c.linear, static_cast<std::uint8_t>(v + 1));
        EXPECT_EQ(card.read(c.seg, c.off, 0), static_cast<std::uint8_t>(v + 1)) << std::hex << c.seg << ":" << c.off;
    }
}

// The arm view's readout: the outputs as the program wrote them, each axis's feedback as the
// card last answered it for that axis's select code, the simulator's answers apart.
TEST_F(FileBackedCard, TheArmReadoutKeepsTheOutputsSentAndTheFeedbackRead) {
    MemoryCard card(path_.string());
    ASSERT_TRUE(card.ok()) << card.error();
    for (unsigned i = 0; i < kCardAxes; ++i) card.write(kCardSegment, kCardOutputs + i, static_cast<std::uint8_t>(10 + i), 0);
    const std::uint32_t feedback_at = kCardWindowBase + kCardFeedbackValue;
    const std::uint32_t simulator_at = kCardWindowBase + kCardSimulatorValue;
    set_file_byte(feedback_at, 77);
    set_file_byte(simulator_at, 99);
    card.write(kCardSegment, kCardSelect, 0x32, 0);  // feedback of axis 3, simulator channel 2
    card.write(kCardSegment, kCardTrigger, 0, 0);
    EXPECT_EQ(card.read(kCardSegment, kCardSimulatorValue, 0), 99);
    EXPECT_EQ(card.read(kCardSegment, kCardFeedbackValue, 0), 77);
    // The byte changes while the select code names no axis: the read still returns 5, but axis 3
    // must keep its 77.
    set_file_byte(feedback_at, 5);
    card.write(kCardSegment, kCardSelect, 0x60, 0);  // names no axis
    EXPECT_EQ(card.read(kCardSegment, kCardFeedbackValue, 0), 5);
    for (int i = 0; i < kCardAxes; ++i) {
        EXPECT_EQ(card.sent_output(i), 10 + i) << i;
        // Axes whose feedback was never read report kAxisCentre.
        EXPECT_EQ(card.seen_feedback(i), i == 3 ? 77 : kAxisCentre) << i;
    }
    EXPECT_NE(card.teach_source(), nullptr) << "the sliders cannot teach a real card";
}

TEST_F(FileBackedCard, AddressesOutsideTheSegmentAreIgnoredAndReadEmpty) {
    // The bytes just below and just above the window, given values other than the 5A written below
    // so that a stray write would show.
    set_file_byte(0xCFFFF, 0x11);
    set_file_byte(0xE0000, 0x22);
    MemoryCard card(path_.string());
    ASSERT_TRUE(card.ok()) << card.error();
    struct Case { unsigned seg, off; std::uint32_t linear; };
    for (Case c : {Case{0xC000, 0xFFFF, 0xCFFFF}, Case{0xD000 - 1, 0x000F, 0xCFFFF}, Case{0xE000, 0x0000, 0xE0000},
                   Case{0xDFFF, 0x0010, 0xE0000}}) {
        const std::uint8_t before = file_byte(c.linear);
        card.write(c.seg, c.off, 0x5A, 0);
        EXPECT_EQ(file_byte(c.linear), before) << std::hex << c.seg << ":" << c.off;
        EXPECT_EQ(card.read(c.seg, c.off, 0), kUnmappedByte) << std::hex << c.seg << ":" << c.off;
    }
}

TEST_F(FileBackedCard, WindowAtAnotherBase) {
    MemoryCard card(path_.string(), 0x10000);  // segment 1000h
    ASSERT_TRUE(card.ok()) << card.error();
    // 1000:1234 is 10000 + 1234 = 11234; D000:00E0, inside the default window, falls outside this
    // one.
    card.write(0x1000, 0x1234, 0x77, 0);
    EXPECT_EQ(file_byte(0x11234), 0x77);
    EXPECT_EQ(card.read(0xD000, 0x00E0, 0), kUnmappedByte);
}

TEST(MemoryCardErrors, DeviceThatCannotBeMappedIsReported) {
    const ScratchFolder scratch("memcard");
    const fs::path missing = scratch / "no_such_folder" / "mem";
    // The constructor reports failure through ok() and error(), and the object can still be called
    // afterwards.
    MemoryCard absent(missing.string());
    EXPECT_FALSE(absent.ok());
    EXPECT_NE(absent.error().find(missing.string()), std::string::npos) << absent.error();
    EXPECT_NE(absent.error().find("No such file"), std::string::npos) << absent.error();
    // nothing mapped: accesses do not reach anything
    absent.write(0xD000, 0x00E0, 1, 0);
    EXPECT_EQ(absent.read(0xD000, 0x00E0, 0), kUnmappedByte);

    const fs::path shorter = scratch / "short";
    // The temporary stream closes at the end of the statement, so the five bytes are in the file
    // before the card opens it.
    std::ofstream(shorter, std::ios::binary) << "short";
    MemoryCard truncated(shorter.string());
    EXPECT_FALSE(truncated.ok());
    EXPECT_NE(truncated.error().find("too short"), std::string::npos) << truncated.error();
}

}  // namespace
}  // namespace armpanel
