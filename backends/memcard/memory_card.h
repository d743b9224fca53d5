// The memory card: the real interface card in a PC, its memory window at D000:0000 mapped from
// physical memory (--card mem).
#pragma once
#include <cstdint>
#include <string>

#include "armio/arm_readout.h"
#include "platform/card.h"
#include "platform/card_registers.h"

namespace armpanel {

constexpr char kPhysicalMemoryDevice[] = "/dev/mem";  // needs root or the raw-I/O capability
constexpr std::uint32_t kCardWindowBase = kCardSegment << 4;  // linear address of the card's segment
constexpr std::uint32_t kCardWindowSize = 0x10000;    // the one segment the card answers in
constexpr std::uint8_t kUnmappedByte = 0xFF;          // what a read outside the window gives
constexpr char kMemoryCardTeachSource[] = "Teaching device: read from the card's simulator inputs";

class MemoryCard final : public CardWindow, public ArmReadout {
public:
    // Maps kCardWindowSize bytes at offset `base` of `device`; `base` is also the window's linear address.
    explicit MemoryCard(const std::string& device = kPhysicalMemoryDevice, std::uint32_t base = kCardWindowBase);
    ~MemoryCard() override;
    MemoryCard(const MemoryCard&) = delete;
    MemoryCard& operator=(const MemoryCard&) = delete;

    bool ok() const { return window_ != nullptr; }
    // Why the window could not be mapped; empty when it was.
    const std::string& error() const { return error_; }

    // Addresses outside the window are ignored on writes and read as kUnmappedByte.
    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override;

    // The outputs as written, the feedback as last read.
    std::uint8_t sent_output(int axis) const override { return seen_.output(axis); }
    double seen_feedback(int axis) const override { return seen_.feedback(axis); }
    const char* teach_source() const override { return kMemoryCardTeachSource; }

    // Position of segment:offset (linear = segment * 16 + offset) in a window at `base`, or -1 outside it.
    static long window_index(unsigned segment, unsigned offset, std::uint32_t base);

private:
    volatile std::uint8_t* window_ = nullptr;
    std::uint32_t base_;
    std::string error_;
    AccessReadout seen_;
};

}  // namespace armpanel
