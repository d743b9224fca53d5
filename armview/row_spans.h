// The pixels a picture touches, row by row: in each row the columns from the first to the last
// it may change, so that the next picture repaints only there.
#pragma once
#include <vector>

namespace armpanel {

// A box of pixels: columns x0..x1-1 of rows y0..y1-1.
struct PixelBox {
    int x0, y0, x1, y1;
};

class RowSpans {
public:
    // No row touched in a view of that many rows and columns.
    void clear(int width, int height);
    // Every row wholly.
    void fill(int width, int height);
    void add(PixelBox box);  // clipped to the view
    void add(const RowSpans& other);  // the same size

    int width() const { return width_; }
    int height() const { return static_cast<int>(spans_.size()); }
    bool touched(int row) const { return spans_[static_cast<std::size_t>(row)].x0 < spans_[static_cast<std::size_t>(row)].x1; }
    int x0(int row) const { return spans_[static_cast<std::size_t>(row)].x0; }
    int x1(int row) const { return spans_[static_cast<std::size_t>(row)].x1; }
    // The first and the end of the rows touched (equal: none).
    int top() const;
    int bottom() const;
    // The box holding what rows top..bottom-1 touch; empty (x0 >= x1) when they touch nothing.
    PixelBox bounds(int top, int bottom) const;

private:
    struct Span {
        int x0, x1;
    };
    int width_ = 0;
    std::vector<Span> spans_;
};

}  // namespace armpanel
