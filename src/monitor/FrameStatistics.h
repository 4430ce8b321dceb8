#pragma once
// How the position frames of a connection fared: counts of frames and of
// each kind of trouble, their shares, and the frame rate over the last
// second. The monitoring loop and the command-line position reads feed it;
// anything else that reads frames (the recordings) calls Count the same way.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "biss/EncoderPosition.h"

namespace meridot {

struct FrameCounts {
  uint64_t frames = 0;             // position reads, whatever their outcome
  uint64_t crcErrors = 0;          // a frame whose CRC did not match
  uint64_t timeouts = 0;           // the box reported that the encoder did not answer
  uint64_t errorBits = 0;          // the encoder's error bit active
  uint64_t warningBits = 0;        // the encoder's warning bit active
  uint64_t transportFailures = 0;  // no reply in time, a malformed reply, a lost box
  uint64_t reidentifications = 0;  // the encoder had to be identified again
};

class FrameStatistics {
 public:
  // One position read, as ReadPosition left the record, at tick count now
  // (milliseconds). A frame counts once under each flag it carries; the
  // flags of a read that failed or timed out are stale and not counted.
  void Count(const TEncoderPosition& frame, uint32_t now);
  void CountReidentification() { ++counts_.reidentifications; }
  // Everything back to zero ("Reset", a new connection).
  void Reset();

  const FrameCounts& Counts() const { return counts_; }
  // Frames read in the second before now.
  uint32_t Rate(uint32_t now) const;

 private:
  FrameCounts counts_;
  std::deque<uint32_t> recent_;  // tick counts of the frames of the last second
};

// The figures one a line, as shown and printed:
//   frames: 12000
//   crc errors: 36 (0.30 %)
//   timeouts: ... / error bits: ... / warning bits: ... /
//   transport failures: ... / re-identifications: ...
//   rate: 2400 frames/s
std::vector<std::string> FrameStatisticsLines(const FrameStatistics& statistics, uint32_t now);
// The same lines for counts gathered elsewhere (added up over several
// connections, say) and a rate in frames per second.
std::vector<std::string> FrameStatisticsLines(const FrameCounts& counts, uint32_t rate);

}  // namespace meridot
