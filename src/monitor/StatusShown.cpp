#include "monitor/StatusShown.h"

#include <algorithm>
#include <string_view>

namespace meridot {

void StatusShown::SetPanel(const char* panel, IndicatorColour colour) {
  for (auto& p : panels)
    if (p.control == panel) {
      p.colour = colour;
      return;
    }
  panels.push_back({panel, colour});
}

const std::string* StatusShown::TextOf(const char* control) const {
  for (auto it = texts.rbegin(); it != texts.rend(); ++it)
    if (it->control == control) return &it->text;
  return nullptr;
}

void StatusShown::ApplyTo(TickResult& result, bool logEncoderErrors) const {
  // Only the last text of each control reaches the window: a display that
  // was cleared and then filled in the same read is set once, so an
  // unchanged value costs the window nothing.
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    const bool superseded =
        std::any_of(it + 1, texts.end(), [&](const TickResult::Text& later) { return later.control == it->control; });
    if (!superseded) result.SetText(it->control, it->text);
  }
  for (const auto& p : panels) result.SetColour(p.control, p.colour);
  if (logEncoderErrors)
    for (const auto& line : logLines) result.AddLine(line);
}

const char* ColourWord(IndicatorColour colour) {
  switch (colour) {
    case IndicatorColour::Grey: return "grey";
    case IndicatorColour::Red: return "red";
    case IndicatorColour::LightRed: return "light red";
    case IndicatorColour::Orange: return "orange";
    case IndicatorColour::Yellow: return "yellow";
    case IndicatorColour::Lime: return "lime";
    case IndicatorColour::Green: return "green";
    case IndicatorColour::Pink: return "pink";
    case IndicatorColour::ButtonFace: return "button face";
    case IndicatorColour::VerdictMatch: return "light green";
    case IndicatorColour::VerdictMismatch: return "light red";
  }
  return "";
}

}  // namespace meridot
