#pragma once
// What the three configuration pages, the zero-preset groups and the two
// calibration edits show. The operations work on this plain copy of the
// pages: the window loads it from its widgets before an operation and shows
// it afterwards (and whenever an operation asks for a repaint); the
// command-line tool keeps it in memory. Members carry the controls' names.

#include <optional>
#include <string>

#include "biss/DisplayTypes.h"

namespace meridot {

// A label with an optional background; no colour is the window's face colour.
struct LabelView {
  std::string text;
  std::optional<Rgb> colour;
  bool operator==(const LabelView&) const = default;
};

struct ConfigView {
  // Kyrin Config
  std::string edKC_ZeroOffset, edKC_PosFiltVal, edKC_PosFiltSpeed, edKC_VelFiltVal, edKC_VelFiltSpeed;
  std::string edKC_MTarc, lblKC_MTarc;
  std::string edKC_WriteProtect, lblKC_WriteProtect;
  LabelView lblCkecksumConfigKyrin;
  std::string edKC_multiturn, lblKyrinZeroStatus;

  // Halgo Config
  std::string edHC_ZeroOffset, edHC_PosFiltVal, edHC_PosFiltSpeed, edHC_VelFiltVal;
  // The three filter edits and their captions.
  bool halgoFiltersEnabled = true;
  // Index of the selected item of ddBBM4maxAcceleration, -1 for none.
  int ddBBM4maxAcceleration = -1;
  std::string edHC_WriteProtect, lblHC_WriteProtect;
  LabelView lblCkecksumConfigHalgo;
  std::string edHC_multiturn, lblHalgoZeroStatus;

  // Sorel Config
  std::string edSorelZero, edSorelVelFilt, edSorelLedOffTemp, edSorelLedOnTemp;
  bool cbSorelCountDir = false;
  std::string edSorelWriteProt, lblSorelWriteProt;
  LabelView lblSorelChecksum;
  std::string lblSorelZeroStatus;

  // The Calibration page's arc and time-out edits.
  std::string edCAL_arc, edCAL_timeout;
  bool edCAL_arcEnabled = true, edCAL_timeoutEnabled = true;
};

// Items of ddBBM4maxAcceleration, in order; the index is the code.
inline constexpr const char* kMaxAccelerationItems[] = {"0 = 250 rad/s2", "1 = 2000 rad/s2", "2 = infinite"};

}  // namespace meridot
