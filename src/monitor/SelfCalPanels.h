#pragma once
// The result panels of the Calibration page, what they show now, and the
// clipboard text of "Copy results". The page keeps one SelfCalPanels and
// paints its widgets from it; the command-line tool keeps one too and prints
// the same clipboard text.

#include <array>
#include <cstdint>
#include <string>

#include "biss/EncoderSignature.h"
#include "monitor/IndicatorColour.h"

namespace meridot {

// The eleven panels, in the order "Copy results" lists them.
enum class SelfCalPanel {
  Finished,
  Successful,
  Timeout,
  OutOfRange,
  NoCorrection,
  UserErrMap,
  EncoderError,
  NumericalErr,
  RadialDisp,
  WriteErr,
  ParamOutOfRange,
};
inline constexpr std::size_t kSelfCalPanelCount = 11;

struct SelfCalPanelInfo {
  const char* name;     // objectName
  const char* caption;  // fixed caption (the time-out panel's is rewritten by a start)
};

// Indexed by SelfCalPanel.
inline constexpr std::array<SelfCalPanelInfo, kSelfCalPanelCount> kSelfCalPanels = {{
    {"pnlKselfCalFinished", "Procedure finished"},
    {"pnlKselfCalSucessfull", "Calibration successful"},
    {"pnlKselfCalTimeout", "Timeout - 10 seconds expired"},
    {"pnlKselfCalOutOfRange", "Calibration out of range"},
    {"pnlKselfCalNoCorrection", "No correction necessary"},
    {"pnlKSelfCalUserErrMap", "Calibration is saved and active"},
    {"pnlKSelfCalEncoderError", "Encoder in Error state"},
    {"pnlKSelfCalNumericalErr", "Numerical error"},
    {"pnlKSelfCalRadialDisp", "Radial displacement too high"},
    {"pnlKSelfCalWriteErr", "NVRAM Write error"},
    {"pnlKselfCalParamOutOfRange", "Input parameters out of range"},
}};

inline constexpr const SelfCalPanelInfo& PanelInfo(SelfCalPanel p) {
  return kSelfCalPanels[static_cast<std::size_t>(p)];
}

inline constexpr const char* kSelfCalFailedText = "Self-cal FAILED";
inline constexpr const char* kSelfCalNoteText =
    "NOTE: All values above are calculated estimates and are provided solely as a guideline for optimal "
    "installation of the encoder.";

// What the panels, the progress bar and the result text show now.
struct SelfCalPanels {
  std::array<IndicatorColour, kSelfCalPanelCount> colour{};  // all grey at rest
  std::string timeoutCaption = PanelInfo(SelfCalPanel::Timeout).caption;
  std::string resultText;  // lblSelfCalResult
  std::string noteText;    // lblSelfCalResultNote
  int progress = 0;        // progBarCal position
  int progressMaximum = 100;

  SelfCalPanels() { colour.fill(IndicatorColour::Grey); }
  IndicatorColour Colour(SelfCalPanel p) const { return colour[static_cast<std::size_t>(p)]; }
  void SetColour(SelfCalPanel p, IndicatorColour c) { colour[static_cast<std::size_t>(p)] = c; }
  std::string Caption(SelfCalPanel p) const {
    return p == SelfCalPanel::Timeout ? timeoutCaption : std::string(PanelInfo(p).caption);
  }
  void AllGrey() { colour.fill(IndicatorColour::Grey); }
};

// The "Copy results" text: part number, firmware, serial number, the status
// as eight hexadecimal digits, the caption of every panel that is not grey
// ("Self-cal FAILED" for a red "Calibration successful"), then the result
// text. Lines end with CR LF.
std::string SelfCalCopyText(const TEncoderSignature& signature, int32_t selfCalStatus, const SelfCalPanels& panels);

}  // namespace meridot
