/*
 * Counts each position read into FrameCounts and keeps the tick counts of recent reads in a deque
 * for the frame rate. Count trims that deque on every call, so Rate alone can see entries older
 * than its own now and filters them again. The line helpers turn counts and a rate into the text
 * the page shows and prints.
 */
#include "monitor/FrameStatistics.h"

#include <cstdio>

namespace meridot {
namespace {

constexpr uint32_t kRateWindowMs = 1000;

std::string CountAndShare(const char* name, uint64_t count, uint64_t frames) {
  // No frames gives a share of 0 rather than a division by zero; 36 of 12000 frames gives 0.30.
  const double share = frames == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(frames);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s: %llu (%.2f %%)", name, static_cast<unsigned long long>(count), share);
  return buf;
}

}  // namespace

// Transport failure is checked before timeout, and either returns at once, so the CRC, error and
// warning flags of such a read are never counted; a clean frame with both a CRC error and an error
// bit counts under both.
void FrameStatistics::Count(const TEncoderPosition& frame, uint32_t now) {
  ++counts_.frames;
  recent_.push_back(now);
  // Unsigned differences: a wrap of the tick counter does no harm.
  while (!recent_.empty() && now - recent_.front() >= kRateWindowMs) recent_.pop_front();

  if (frame.ErrComm != 0) {
    ++counts_.transportFailures;
    return;
  }
  if (frame.ErrTimeout) {
    ++counts_.timeouts;
    return;
  }
  if (frame.ErrCRC) ++counts_.crcErrors;
  if (frame.ErrBit) ++counts_.errorBits;
  if (frame.WarnBit) ++counts_.warningBits;
}

void FrameStatistics::Reset() {
  counts_ = {};
  recent_.clear();
}

// Counts instead of returning the deque's size, because entries are only dropped in Count and may
// be a second old by now.
uint32_t FrameStatistics::Rate(uint32_t now) const {
  uint32_t n = 0;
  for (uint32_t t : recent_)
    if (now - t < kRateWindowMs) ++n;
  return n;
}

std::vector<std::string> FrameStatisticsLines(const FrameStatistics& statistics, uint32_t now) {
  return FrameStatisticsLines(statistics.Counts(), statistics.Rate(now));
}

std::vector<std::string> FrameStatisticsLines(const FrameCounts& c, uint32_t rate) {
  return {
      "frames: " + std::to_string(c.frames),
      CountAndShare("crc errors", c.crcErrors, c.frames),
      CountAndShare("timeouts", c.timeouts, c.frames),
      CountAndShare("error bits", c.errorBits, c.frames),
      CountAndShare("warning bits", c.warningBits, c.frames),
      CountAndShare("transport failures", c.transportFailures, c.frames),
      CountAndShare("re-identifications", c.reidentifications, c.frames),
      "rate: " + std::to_string(rate) + " frames/s",
  };
}

}  // namespace meridot
