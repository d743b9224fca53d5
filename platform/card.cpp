/*
 * Routes byte accesses and upkeep ticks to the one card in force, stamping each access with the
 * host's time.
 */
#include "platform/card.h"

#include "platform/host.h"

namespace armpanel {
namespace {
// Not owned: nothing here deletes it, so a card must stay alive until set_card replaces it.
CardWindow* current_card = nullptr;
constexpr std::uint8_t kEmptyBus = 0xFF;
}  // namespace

void set_card(CardWindow* c) { current_card = c; }
CardWindow* card() { return current_card; }

void card_tick(std::int64_t now_us) {
    if (current_card) current_card->tick(now_us);
}

std::int64_t card_tick_due_us() { return current_card ? current_card->tick_due_us() : kNoTickDue; }

void pokeb(unsigned segment, unsigned offset, char value) {
    // Segment and offset keep only their low 16 bits: offset 0x100E0 reaches the card as 0xE0.
    if (current_card)
        current_card->write(segment & 0xFFFF, offset & 0xFFFF, static_cast<std::uint8_t>(value), host().now_us());
}

unsigned char peekb(unsigned segment, unsigned offset) {
    return current_card ? current_card->read(segment & 0xFFFF, offset & 0xFFFF, host().now_us()) : kEmptyBus;
}

}  // namespace armpanel
