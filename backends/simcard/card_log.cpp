/*
 * Passes card accesses through to another card and notes each one afterwards. The wrapped card is
 * held by reference and must outlive the log, while the log file is owned and closed here.
 */
#include "backends/simcard/card_log.h"

namespace armpanel {

std::string card_log_line(const CardAccess& a) {
    char text[64];
    // 54007 us prints as "54.007"; the masks keep segment and offset to four hex digits.
    std::snprintf(text, sizeof text, "%lld.%03lld %c %04X:%04X %02X",
                  static_cast<long long>(a.time_us / 1000), static_cast<long long>(a.time_us % 1000),
                  a.op, a.segment & 0xFFFF, a.offset & 0xFFFF, a.value);
    return text;
}

CardLog::CardLog(CardWindow& inner, bool keep_in_memory) : inner_(inner), keep_(keep_in_memory) {}

CardLog::~CardLog() {
    if (file_) std::fclose(file_);
}

bool CardLog::open(const char* path) {
    if (file_) std::fclose(file_);
    // Mode "w" empties an existing file. After a failure file_ is null, so record skips the file.
    file_ = std::fopen(path, "w");
    return file_ != nullptr;
}

void CardLog::flush() {
    if (file_) std::fflush(file_);
}

void CardLog::record(const CardAccess& a) {
    if (keep_) entries_.push_back(a);
    if (file_) std::fprintf(file_, "%s\n", card_log_line(a).c_str());
}

void CardLog::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    inner_.write(segment, offset, value, now_us);
    record({now_us, 'W', segment, offset, value});
}

std::uint8_t CardLog::read(unsigned segment, unsigned offset, std::int64_t now_us) {
    // The inner read comes first, since its result is part of the entry.
    std::uint8_t value = inner_.read(segment, offset, now_us);
    record({now_us, 'R', segment, offset, value});
    return value;
}

}  // namespace armpanel
