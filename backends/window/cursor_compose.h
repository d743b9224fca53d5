// The mouse cursor laid over a copy of the frame when it is shown, never drawn into the frame.
#pragma once
#include <cstdint>

#include "platform/mouse.h"

namespace armpanel {

// Each covered pixel becomes (pixel AND screen-mask bit) XOR cursor-mask bit on all four colour
// bits; the block's hot spot lies on the mouse position, and parts off the picture are cut.
// `pixels` holds colour numbers, row-major, width * height.
void compose_cursor(std::uint8_t* pixels, int width, int height, const MouseCursorView& cursor);

// Rows [first, end) of a picture.
struct RowSpan {
    int first, end;
    bool empty() const { return end <= first; }
    RowSpan join(const RowSpan& o) const;
    bool operator==(const RowSpan&) const = default;
};
// The rows of a picture `height` rows high that the cursor covers (none when it is hidden).
RowSpan cursor_rows(const MouseCursorView& cursor, int height);

// Whether two cursor views would look the same on the screen.
bool same_cursor(const MouseCursorView& a, const MouseCursorView& b);

}  // namespace armpanel
