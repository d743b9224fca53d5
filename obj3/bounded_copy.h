// A string copy that never runs past the field it fills.
#pragma once
#include <cstddef>

namespace armpanel {

// Copies at most `capacity` characters of `from` into `to` and ends it with NUL.
inline void copy_bounded(char* to, std::size_t capacity, const char* from) {
    std::size_t k = 0;
    for (; k < capacity && from[k] != '\0'; ++k) to[k] = from[k];
    to[k] = '\0';
}

}  // namespace armpanel
