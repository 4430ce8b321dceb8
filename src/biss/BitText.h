#pragma once
// Fixed-length bit text of a number.

#include <cstdint>
#include <string>

namespace meridot {

// n characters "0"/"1": bit n-1 of value first, bit 0 last; higher bits are
// not shown.
std::string IntToBinStr(unsigned n, uint64_t value);

}  // namespace meridot
