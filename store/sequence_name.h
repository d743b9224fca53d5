// The rule for the name of a sequence file one could type.
#pragma once

namespace armpanel {

constexpr int kBaseNameMax = 8;  // characters of a typed base name

// A file name whose base, up to the first ".", one could type: 1 to 8 of the characters a DOS
// name allows (letters, digits and _ - $ ~ ! # % & ' ( ) @ ^ { }). The load dialog lists these.
bool typeable_name(const char* name);

}  // namespace armpanel
