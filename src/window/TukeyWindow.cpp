#include "window/TukeyWindow.h"

#include <cmath>
#include <numbers>

namespace meridot::window {

double TukeyWeight(int n, int m, float a) {
  const double ratio = a;  // the taper ratio is held in single precision
  if (ratio < 0.01) return 1.0;
  const double pi = std::numbers::pi;
  const double span = m - 1;
  if (n < ratio * span / 2.0) return (1.0 + std::cos(pi * (2.0 * n / (ratio * span) - 1.0))) / 2.0;
  if (n > span * (1.0 - ratio / 2.0))
    return (1.0 + std::cos(pi * (2.0 * n / (ratio * span) - 2.0 / ratio + 1.0))) / 2.0;
  return 1.0;
}

int TukeySampleCount(int32_t codeLength) {
  // The analysis of a length-9 ring takes 54 samples; a table filled for
  // fewer would weight its last six with whatever an earlier length left.
  if (codeLength == 9) return 54;
  return codeLength == 8 ? 48 : 49;
}

void FillTukeyWindow(int32_t codeLength, TukeyTable& table) {
  const int count = TukeySampleCount(codeLength);
  const float taper = 0.9f;
  for (int k = 1; k <= count; ++k) table[k - 1] = static_cast<float>(TukeyWeight(k, count + 2, taper));
}

}  // namespace meridot::window
