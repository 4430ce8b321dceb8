#pragma once
// The Tukey (tapered cosine) window weights the debug readout uses.

#include <array>
#include <cstdint>

namespace meridot::window {

using TukeyTable = std::array<float, 56>;

// Weight of sample n in a window of length m with taper ratio a.
double TukeyWeight(int n, int m, float a);

// Number of weights filled for a code length: the samples the debug
// readout's harmonic analysis takes, 54 for length 9, 48 for 8, else 49.
int TukeySampleCount(int32_t codeLength);

// Entries 0 .. count-1 hold w(k, count + 2, 0.9) for k = 1 .. count; the rest
// keep what table held before.
void FillTukeyWindow(int32_t codeLength, TukeyTable& table);

}  // namespace meridot::window
