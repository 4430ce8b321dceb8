#pragma once
// What one tick of the monitoring loop leaves for the window to show: texts
// and colours by control name, lines for the diagnostic log Memo1, toggles
// of the activity light, and which timer runs next. The window applies it
// in this order: texts, colours, log entries, light toggles, timer.

#include <optional>
#include <string>
#include <vector>

#include "monitor/IndicatorColour.h"

namespace meridot {

// The timer the window enables after the tick. The tick never disables one
// (the window stops LoopTimer before it runs the tick).
enum class NextTimer {
  None,       // leave both off (the power cycling test drives the ticks)
  LoopTimer,  // the next tick after the loop interval
  InitTimer,  // the interface is lost: search for it again
};

struct TickResult {
  struct Text {
    std::string control;  // objectName, e.g. "lblPosMT"
    std::string text;     // UTF-8
  };
  struct Colour {
    std::string control;  // objectName, e.g. "pnlPositionUnits"
    IndicatorColour colour;
  };
  struct LogEntry {
    enum class Kind {
      Line,      // one line added to Memo1
      CommsLog,  // the transport's "TX:"/"RX:" text, appended to the memo's text as it is
    };
    Kind kind;
    std::string text;
  };

  std::vector<Text> texts;      // in the order set; a later entry for a control wins
  std::vector<Colour> colours;  // likewise
  std::vector<LogEntry> log;    // in order
  int commLightToggles = 0;     // XOR pnlComm's colour with 0x00FF00 this many times
  NextTimer next = NextTimer::None;
  // The frame flags and jump text of this tick ("Error bit ", "Warning bit ",
  // "CRC error ", "MT jump ", "ST jump "), for the recording lines.
  std::string flagsText;
  // False when the tick did not run because another tick was in progress
  // (a timer event let through by a Delay inside that tick); apply nothing.
  bool ran = true;
  // True when the tick ended through the error exit.
  bool errorExit = false;

  void SetText(std::string control, std::string text) { texts.push_back({std::move(control), std::move(text)}); }
  void SetColour(std::string control, IndicatorColour c) { colours.push_back({std::move(control), c}); }
  void AddLine(std::string line) { log.push_back({LogEntry::Kind::Line, std::move(line)}); }

  // The last text or colour set for a control in this tick, if any.
  std::optional<std::string> TextOf(const std::string& control) const {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
      if (it->control == control) return it->text;
    return std::nullopt;
  }
  std::optional<IndicatorColour> ColourOf(const std::string& control) const {
    for (auto it = colours.rbegin(); it != colours.rend(); ++it)
      if (it->control == control) return it->colour;
    return std::nullopt;
  }
  // The Line entries only, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (e.kind == LogEntry::Kind::Line) out.push_back(e.text);
    return out;
  }
};

}  // namespace meridot
