// A card decorator that records every access, in memory and/or as lines of text:
//   MS OP SEG:OFF VALUE    e.g. "54.000 W D000:00E0 80"  (virtual ms, W or R, hex address, hex byte)
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/card.h"

namespace armpanel {

struct CardAccess {
    std::int64_t time_us;
    char op;  // 'W' or 'R'
    unsigned segment;
    unsigned offset;
    std::uint8_t value;  // written, or the value the read returned
    bool operator==(const CardAccess&) const = default;
};

// The log line of one access, without its line end.
std::string card_log_line(const CardAccess& access);

class CardLog final : public CardWindow {
public:
    // keep_in_memory: also collect the accesses in entries().
    explicit CardLog(CardWindow& inner, bool keep_in_memory = true);
    ~CardLog() override;
    CardLog(const CardLog&) = delete;
    CardLog& operator=(const CardLog&) = delete;

    // Writes the lines to this file from now on; false if it cannot be created.
    bool open(const char* path);
    void flush();

    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override;
    bool needs_real_spacing() const override { return inner_.needs_real_spacing(); }

    const std::vector<CardAccess>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    void record(const CardAccess& access);

    CardWindow& inner_;
    bool keep_;
    std::FILE* file_ = nullptr;
    std::vector<CardAccess> entries_;
};

}  // namespace armpanel
