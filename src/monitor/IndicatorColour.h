#pragma once
// The colours status panels and the position bar take. Panels are coloured
// by state; their captions stay fixed. Grey is the resting colour.

#include <cstdint>
#include <optional>

namespace meridot {

enum class IndicatorColour {
  Grey,        // #808080, bit clear
  Red,         // #FF0000
  LightRed,    // #FF5B5B
  Orange,      // #FFAA00
  Yellow,      // #FFFF00
  Lime,        // #00FF00
  Green,       // #008000, a finished procedure
  Pink,        // #FFC0CB, a lost encoder
  ButtonFace,  // the system's button-face colour
  VerdictMatch,     // light green (174, 255, 215)
  VerdictMismatch,  // light red (255, 91, 91)
};

// 0xRRGGBB; nothing for ButtonFace, which the window takes from its style.
constexpr std::optional<uint32_t> RgbOf(IndicatorColour c) {
  switch (c) {
    case IndicatorColour::Grey: return 0x808080;
    case IndicatorColour::Red: return 0xFF0000;
    case IndicatorColour::LightRed: return 0xFF5B5B;
    case IndicatorColour::Orange: return 0xFFAA00;
    case IndicatorColour::Yellow: return 0xFFFF00;
    case IndicatorColour::Lime: return 0x00FF00;
    case IndicatorColour::Green: return 0x008000;
    case IndicatorColour::Pink: return 0xFFC0CB;
    case IndicatorColour::ButtonFace: return std::nullopt;
    case IndicatorColour::VerdictMatch: return 0xAEFFD7;
    case IndicatorColour::VerdictMismatch: return 0xFF5B5B;
  }
  return std::nullopt;
}

// The activity light pnlComm: starts dark green and flips its green
// component on every toggle (#004400 <-> #00BB00).
constexpr uint32_t kCommLightInitial = 0x004400;
constexpr uint32_t ToggleCommLight(uint32_t rgb) { return rgb ^ 0x00FF00; }

}  // namespace meridot
