#pragma once
// What one status read of a family's status page shows: the value displays,
// the final colour of every status panel it touched, and the lines the
// diagnostic log gets when "Log Encoder Errors" is checked. The loop's step
// copies it into the tick's result; meridot-cli prints it.

#include <string>
#include <vector>

#include "monitor/IndicatorColour.h"
#include "monitor/TickResult.h"

namespace meridot {

// A status panel as its page shows it: the component name, the fixed
// caption and the hint ("" when it has none).
struct StatusPanel {
  const char* name;
  const char* caption;
  const char* hint = "";
};

struct StatusShown {
  // False when a register read failed; BissErrorText says why. The texts
  // and panels then hold only what was shown before the failure.
  bool ok = true;
  // Value displays in the order the read sets them (a later entry for the
  // same control wins).
  std::vector<TickResult::Text> texts;
  // Each panel the read coloured, once, with its final colour, in the order
  // of the family's bit table.
  std::vector<TickResult::Colour> panels;
  // The log lines of the set bits, in the family's log order.
  std::vector<std::string> logLines;

  void SetText(const char* control, std::string text) { texts.push_back({control, std::move(text)}); }
  // Sets a panel's colour; a panel already in the list keeps its place.
  void SetPanel(const char* panel, IndicatorColour colour);
  // The text last set for a control, or nothing.
  const std::string* TextOf(const char* control) const;

  // Copies texts and panels into a tick's result, and the log lines when
  // logging is on.
  void ApplyTo(TickResult& result, bool logEncoderErrors) const;
};

// The colour of a panel as a word: "red", "light red", "orange", "yellow",
// "lime", "green" ("grey" for a clear bit).
const char* ColourWord(IndicatorColour colour);

}  // namespace meridot
