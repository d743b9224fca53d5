/*
 * Stands in front of another card window, passes its reads and writes on and records them with
 * their times, in memory, in a file or both. Lines for the file gather in pending_ and go out in
 * blocks. close() hands over the rest and commits the file.
 */
#include "backends/simcard/card_log.h"

#include <cstdio>

namespace armpanel {

// A write of 0x0A to D000:0010 at 1234567 us gives "1234.567 W D000:0010 0A".
std::string card_log_line(const CardAccess& a) {
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%03lld %c %04X:%04X %02X",
                  static_cast<long long>(a.time_us / 1000), static_cast<long long>(a.time_us % 1000),
                  a.op, a.segment & 0xFFFF, a.offset & 0xFFFF, a.value);
    return text;
}

CardLog::CardLog(CardWindow& inner, bool keep_in_memory) : inner_(inner), keep_(keep_in_memory) {}

namespace {
constexpr std::size_t kPendingBytes = 1 << 16;  // lines handed to the file in pieces of this size
}

CardLog::~CardLog() { close(); }

bool CardLog::open(const char* path, std::string* why) {
    // Pending lines belong to the former file, so it is closed before the next begins.
    close();
    open_ = file_.begin(path, why);
    return open_;
}

void CardLog::flush() {
    if (!open_) return;
    file_.append(pending_);
    pending_.clear();
}

bool CardLog::close(std::string* why) {
    if (!open_) return true;
    flush();
    open_ = false;
    return file_.commit(why);
}

void CardLog::record(const CardAccess& a) {
    // The entries in memory are kept whether or not a file is open.
    if (keep_) entries_.push_back(a);
    if (!open_) return;
    pending_ += card_log_line(a);
    pending_ += '\n';
    if (pending_.size() >= kPendingBytes) flush();
}

void CardLog::write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) {
    inner_.write(segment, offset, value, now_us);
    record({now_us, 'W', segment, offset, value});
}

std::uint8_t CardLog::read(unsigned segment, unsigned offset, std::int64_t now_us) {
    std::uint8_t value = inner_.read(segment, offset, now_us);
    record({now_us, 'R', segment, offset, value});
    return value;
}

}  // namespace armpanel
