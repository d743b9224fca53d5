// A card decorator that records every access, in memory and/or as lines of text:
//   MS OP SEG:OFF VALUE    e.g. "54.000 W D000:00E0 80"  (virtual ms, W or R, hex address, hex byte)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/card.h"
#include "platform/file_save.h"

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

    // Writes the lines to this file from now on, through the one writer: they replace the file
    // at close() (or at the end of the log). False, with why, if it cannot be made.
    bool open(const char* path, std::string* why = nullptr);
    void flush();  // the lines so far handed to the file
    // The file put in place; false, with why, when a write failed on the way (a full disk).
    bool close(std::string* why = nullptr);

    void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) override;
    std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) override;
    bool needs_real_spacing() const override { return inner_.needs_real_spacing(); }

    const std::vector<CardAccess>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    void record(const CardAccess& access);

    CardWindow& inner_;
    bool keep_;
    FileReplacement file_;
    bool open_ = false;
    std::string pending_;  // lines not yet handed to the file
    std::vector<CardAccess> entries_;
};

}  // namespace armpanel
