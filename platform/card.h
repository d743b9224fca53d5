// The interface card's memory window: single-byte writes and reads at segment:offset.
#pragma once
#include <cstdint>

namespace armpanel {

void pokeb(unsigned segment, unsigned offset, char value);
unsigned char peekb(unsigned segment, unsigned offset);

constexpr std::int64_t kNoTickDue = INT64_MAX;

// A card back end. It receives the time of every access instead of reading a clock.
class CardWindow {
public:
    virtual ~CardWindow() = default;
    virtual void write(unsigned segment, unsigned offset, std::uint8_t value, std::int64_t now_us) = 0;
    virtual std::uint8_t read(unsigned segment, unsigned offset, std::int64_t now_us) = 0;
    // True when the far side needs the waits between accesses to take real time (a card on the
    // bus). False when it keeps its own pace (a simulation given the access times, a controller
    // paced by its serial line): a host may then stamp the accesses with their times instead.
    virtual bool needs_real_spacing() const { return true; }
    // The back end's own upkeep between the program's accesses (a controller watched, a move
    // corrected on its way), on every screen, in dialogs and in pause: the hosts call it from
    // their polls and waits. It may talk to the far side; it never changes what the program wrote.
    virtual void tick(std::int64_t /*now_us*/) {}
    // When the card next needs its tick (a correction due on the way of a move), for a host that
    // would sleep past it; kNoTickDue when it needs none of its own.
    virtual std::int64_t tick_due_us() const { return kNoTickDue; }
    // The program ends: the far side is left as safe as it can be (a servo arm held where it is).
    virtual void hold_still(std::int64_t /*now_us*/) {}
};

// The card in force is given its tick (hosts call this from their polls and waits).
void card_tick(std::int64_t now_us);
// When the card in force next needs its tick (kNoTickDue: not of its own).
std::int64_t card_tick_due_us();

// The card in force; without one, writes vanish and reads give 0xFF (an empty bus).
void set_card(CardWindow* card);
CardWindow* card();

}  // namespace armpanel
