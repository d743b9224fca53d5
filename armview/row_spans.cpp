/*
 * Keeps one span of columns for each row of a view, widened by every box or other set added to it.
 * A row's span has no gaps: adding columns 2..4 and then 10..12 leaves 2..12. clear or fill sets
 * the size first, since add clips to it.
 */
#include "armview/row_spans.h"

#include <algorithm>
#include <climits>

namespace armpanel {

void RowSpans::clear(int width, int height) {
    width_ = width;
    // The reversed extremes mark an untouched row, and the first min and max against them give the
    // added box itself.
    spans_.assign(static_cast<std::size_t>(std::max(height, 0)), Span{INT_MAX, INT_MIN});
}

void RowSpans::fill(int width, int height) {
    width_ = width;
    spans_.assign(static_cast<std::size_t>(std::max(height, 0)), Span{0, width});
}

void RowSpans::add(PixelBox box) {
    box.x0 = std::max(box.x0, 0);
    box.x1 = std::min(box.x1, width_);
    // Without this an empty box could still widen rows already touched.
    if (box.x0 >= box.x1) return;
    const int end = std::min(box.y1, height());
    for (int y = std::max(box.y0, 0); y < end; ++y) {
        Span& s = spans_[static_cast<std::size_t>(y)];
        s.x0 = std::min(s.x0, box.x0);
        s.x1 = std::max(s.x1, box.x1);
    }
}

void RowSpans::add(const RowSpans& other) {
    const std::size_t n = std::min(spans_.size(), other.spans_.size());
    for (std::size_t y = 0; y < n; ++y) {
        spans_[y].x0 = std::min(spans_[y].x0, other.spans_[y].x0);
        spans_[y].x1 = std::max(spans_[y].x1, other.spans_[y].x1);
    }
}

int RowSpans::top() const {
    int y = 0;
    while (y < height() && !touched(y)) ++y;
    return y;
}

int RowSpans::bottom() const {
    int y = height();
    while (y > 0 && !touched(y - 1)) --y;
    // With no row touched the loop ends at 0 while top() gives height(), so both ends become
    // height().
    return std::max(y, top());
}

PixelBox RowSpans::bounds(int top, int bottom) const {
    PixelBox b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = std::max(top, 0); y < std::min(bottom, height()); ++y) {
        if (!touched(y)) continue;
        b.y0 = std::min(b.y0, y);
        b.y1 = y + 1;
        b.x0 = std::min(b.x0, x0(y));
        b.x1 = std::max(b.x1, x1(y));
    }
    if (b.x0 >= b.x1) return {0, 0, 0, 0};
    return b;
}

}  // namespace armpanel
