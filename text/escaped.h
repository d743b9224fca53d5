// Names and values from outside, made fit for a terminal before any message quotes them.
#pragma once
#include <string>
#include <string_view>

namespace armpanel {

// Text fit for a terminal: control bytes, DEL and bytes past ASCII as \n, \t, \0, \xNN.
std::string escaped(std::string_view text);

}  // namespace armpanel
