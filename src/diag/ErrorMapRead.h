#pragma once
// Reading the error map into chart points, with the checksum of every bank
// compared against the one the encoder stores.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "biss/AccessLayer.h"
#include "biss/DisplayTypes.h"
#include "diag/ErrorMapLayout.h"
#include "tools/Host.h"

namespace meridot {

struct ErrorMapPoint {
  int x = 0;  // point number, from 0
  int y = 0;  // correction in counts as charted
};

// Unwraps 8-bit points for the chart: a step of more than 150 counts between
// neighbours is taken as a wrap of the signed byte, so the offset carried
// over all banks grows by 256 for a step below -150 and shrinks by 256 for a
// step above 150.
class ErrorMapUnwrap {
 public:
  int Next(int raw);

 private:
  int offset_ = 0;
  int previous_ = 0;
};

enum class ChecksumVerdict { None, Match, Mismatch };

// The label's colour for a verdict: kVerdictMatch, kVerdictMismatch, or
// none (button face) when no verdict was reached.
std::optional<Rgb> VerdictColourOf(ChecksumVerdict verdict);

struct ErrorMapReadResult {
  bool refused = false;          // no known layout: nothing was read
  std::vector<ErrorMapPoint> points;  // the points read, also those before a failure
  std::string label;             // last text of the checksum label
  ChecksumVerdict verdict = ChecksumVerdict::None;  // None after a failure
  std::vector<int> computed, stored;  // checksums per map bank
  std::string logLine;           // "Error (" text ")" after a failed access
};

// The label's text and the activity light, shown as they change (the label
// is repainted at once).
struct ErrorMapFeedback {
  std::function<void(const std::string&)> label;
  std::function<void()> toggleLight;  // once per bank
};

// The "Read" button: every map bank in turn ("Reading Bank b"), then the
// stored checksums and the report ("Checksum:\r\nPage  8: s / r ...").
// An encoder without a known layout gets an error message through host and
// nothing is read.
ErrorMapReadResult ReadErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback);

// The checksum report for the label.
std::string ErrorMapChecksumText(const ErrorMapLayout& layout, const std::vector<int>& computed,
                                 const std::vector<int>& stored);

}  // namespace meridot
