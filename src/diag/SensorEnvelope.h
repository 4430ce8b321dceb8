#pragma once
// The sensor signals of one debug reading as chart series: the MIS line, the
// running upper and lower envelope, the sensors used for decoding and the
// comparison band; and the code-word texts drawn on the chart.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diag/ChartPoint.h"
#include "monitor/KyrinDebugFields.h"

namespace meridot {

using MisValues = std::array<int8_t, kMisCapacity>;

struct EnvelopeSeries {
  std::vector<ChartPoint> mis;  // (i + 1, MIS i)
  std::vector<ChartPoint> max;  // stair steps at i + 0.5, closed at count + 0.5
  std::vector<ChartPoint> min;
};

// Raises max[i] to mis[i] and lowers min[i] to mis[i] for i < count (count is
// taken at most kMisCapacity) and returns the three series.
EnvelopeSeries UpdateEnvelope(const MisValues& mis, std::size_t count, MisValues& max, MisValues& min);

// The points (s, MIS s-1) of the sensors s = (i-1) * levels + phase for the
// code bits i = 1 .. codeLength, those of them within 1 .. count.
std::vector<ChartPoint> DecodingPoints(const MisValues& mis, std::size_t count, int32_t codeLength, int levels,
                                       int phase);

// The comparison level L and its warning band W drawn across the sensors:
// (0, L+W), (R, L+W), (R, L), (0, L), (0, L-W), (R, L-W) with R = count + 0.5.
std::vector<ChartPoint> ComparisonBand(int8_t level, uint8_t warning, std::size_t count);

// The low codeLength bits of a code word, most significant first.
std::string CodeWordBits(int32_t codeLength, uint16_t word);

// Every character of k1 followed by the filler blanks, CR LF, then the same
// for k2.
std::string CodeWordsText(const std::string& k1, const std::string& k2, int fillerBlanks);

}  // namespace meridot
