/*
 * Writes the n lowest bits of a number as fixed-width "0"/"1" text, most significant first.
 */
#include "biss/BitText.h"

namespace meridot {

std::string IntToBinStr(unsigned n, uint64_t value) {
  std::string text(n, '0');
  for (unsigned i = 0; value != 0 && i < n && i < 64; ++i, value >>= 1)
    if (value & 1) text[n - 1 - i] = '1';
  return text;
}

}  // namespace meridot
