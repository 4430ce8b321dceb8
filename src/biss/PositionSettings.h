#pragma once
// The settings of the Encoder Position page that the frame split and the
// user units depend on: the two length spin edits, the nominator and
// denominator and the unit text. The window shows these values and writes the
// user's changes here before running the change handlers of FrameLengths.h.

#include <cstdint>
#include <string>

namespace meridot {

struct PositionSettings {
  int MtBits = 1;            // sePosMTlen, 0 to 24
  int StBits = 1;            // sePosSTlen, 0 to 32
  int StatusBits = 2;        // sePosStatusLen, display only
  int32_t Nominator = 360;   // seNominator, -10000000 to 10000000
  int32_t Denominator = 1;   // seDenominator, 1 to 10000000
  std::string Unit = "deg";  // edUnit
};

}  // namespace meridot
