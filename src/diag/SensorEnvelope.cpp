/*
 * Turns one debug reading's MIS values into chart series and texts. Only UpdateEnvelope changes
 * state, namely the max and min arrays the caller keeps between readings; the other functions
 * compute from their arguments alone.
 */
#include "diag/SensorEnvelope.h"

#include <algorithm>

#include "biss/BitText.h"

namespace meridot {

EnvelopeSeries UpdateEnvelope(const MisValues& mis, std::size_t count, MisValues& max, MisValues& min) {
  count = std::min(count, mis.size());
  EnvelopeSeries s;
  s.mis.reserve(count);
  s.max.reserve(count + 1);
  s.min.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i);
    // MIS points sit at i + 1 and envelope steps at i + 0.5. With count 3 the steps fall at 0.5,
    // 1.5 and 2.5, and a closing point at 3.5 repeats the last value.
    s.mis.push_back({x + 1, static_cast<double>(mis[i])});
    max[i] = std::max(max[i], mis[i]);
    min[i] = std::min(min[i], mis[i]);
    s.max.push_back({x + 0.5, static_cast<double>(max[i])});
    s.min.push_back({x + 0.5, static_cast<double>(min[i])});
  }
  if (count > 0) {
    const double end = static_cast<double>(count) + 0.5;
    s.max.push_back({end, static_cast<double>(max[count - 1])});
    s.min.push_back({end, static_cast<double>(min[count - 1])});
  }
  return s;
}

std::vector<ChartPoint> DecodingPoints(const MisValues& mis, std::size_t count, int32_t codeLength, int levels,
                                       int phase) {
  std::vector<ChartPoint> points;
  count = std::min(count, mis.size());
  for (int32_t i = 1; i <= codeLength; ++i) {
    // Example: levels 6, phase 2 and code length 9 give sensors 2, 8 … 50; those outside 1..count
    // are skipped, and each point's y is mis[s-1].
    const int64_t s = static_cast<int64_t>(i - 1) * levels + phase;
    if (s < 1 || s > static_cast<int64_t>(count)) continue;
    points.push_back({static_cast<double>(s), static_cast<double>(mis[static_cast<std::size_t>(s - 1)])});
  }
  return points;
}

std::vector<ChartPoint> ComparisonBand(int8_t level, uint8_t warning, std::size_t count) {
  const double l = level, w = warning, r = static_cast<double>(count) + 0.5;
  // The order draws the top line, drops to L, returns left, drops to L-W and crosses again, so one
  // polyline shows all three levels.
  return {{0, l + w}, {r, l + w}, {r, l}, {0, l}, {0, l - w}, {r, l - w}};
}

std::string CodeWordBits(int32_t codeLength, uint16_t word) {
  // A code word has 16 bits; a longer length only adds leading zeros.
  return IntToBinStr(static_cast<unsigned>(std::clamp(codeLength, 0, 64)), word);
}

std::string CodeWordsText(const std::string& k1, const std::string& k2, int fillerBlanks) {
  const std::string filler(static_cast<std::size_t>(std::max(fillerBlanks, 0)), ' ');
  std::string text;
  // char + std::string builds a string, so "101" with 2 blanks becomes "1  0  1  ".
  for (char c : k1) text += c + filler;
  text += "\r\n";
  for (char c : k2) text += c + filler;
  return text;
}

}  // namespace meridot
