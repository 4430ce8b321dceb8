#pragma once
// The harmonic analysis of the sensor signals around the code period: the
// windowed amplitudes of the orders L - 1, L and L + 1 (L the code length).

#include <array>
#include <cstdint>

#include "diag/SensorEnvelope.h"
#include "window/TukeyWindow.h"

namespace meridot {

// Samples the analysis takes for a code length: 54 for 9, 48 for 8, 49
// otherwise. The window table is filled for the same count.
int HarmonicSampleCount(int32_t codeLength);

// For k = L-1, L, L+1: the amplitude sqrt(Ssin^2 + Scos^2) / 4 to the nearest
// integer, with Ssin = sum of sin(2 pi k (j-1) / N) * M[j] * W[j-1] over
// j = 1 .. N (Scos likewise with cos); MIS value 0 does not take part.
// Samples past the MIS values of the reading (j >= misCount) are not there
// and add nothing.
std::array<int64_t, 3> HarmonicAmplitudes(const MisValues& mis, std::size_t misCount, int32_t codeLength,
                                          const window::TukeyTable& weights);

}  // namespace meridot
