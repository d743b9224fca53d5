// The rule for the name of a sequence file one could type.
#pragma once

namespace armpanel {

constexpr int kBaseNameMax = 8;  // letters and digits of a typed base name

// A file name whose base, up to the first ".", one could type: 1 to 8 letters and digits. The
// load dialog lists only these.
bool typeable_name(const char* name);

}  // namespace armpanel
