#pragma once
// What one tick of the monitoring loop reads from the window: a plain
// snapshot of the few controls the loop looks at.

#include <string>

namespace meridot {

struct TickInput {
  // Component name of the page in front ("TabSystemConfig", "TabKyrinStatus", ...).
  std::string ActivePage;
  bool ReadoutDataVisible = false;  // the " Readout data " group gReadoutData is shown
  bool LogEncoderErrors = false;    // cbLogEncoderErrors
  bool PowerCycling = false;        // cbCiklirajIzklope: the power cycling test runs
  bool RecordDebug = false;         // cbShranjujMeritveDebug
  bool RecordPosition = false;      // cbShranjujMeritvePos
  bool RecordDetail = false;        // cbShranjujMeritveDetail
  std::string Unit;                 // text of edUnit
};

}  // namespace meridot
