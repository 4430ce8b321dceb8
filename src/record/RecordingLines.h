#pragma once
// The recording files' first lines and data lines, by mode and encoder kind,
// built from plain values: what the loop has just shown, the status displays,
// the last debug readout, or (super-fast) the position record itself.

#include <array>
#include <cstdint>
#include <string>

#include "biss/EncoderPosition.h"
#include "monitor/TickHooks.h"

namespace meridot {

// MIS values a debug record carries: 56 for a Kyrin-4, 53 for any other encoder.
constexpr std::size_t kMisMax = 56;
uint8_t MisSensorsFor(uint8_t encoderType);

// "POSITION_" (position, super-fast), "POSITION_D_" (detail), "TEST_" (debug).
std::string RecordingPrefix(RecordingMode mode);
// The super-fast recording shares the position mode's first line and prefix.
std::string PositionHeader();
std::string LoopHeader(RecordingMode mode, uint8_t encoderType);

// The fields every loop-mode line starts with.
struct LoopLineCommon {
  uint32_t elapsedMs = 0;  // since the recording started
  std::string rx;          // RxData of the frame
  std::string mt;          // text of lblPosMT
  std::string st;          // text of lblPosST
  std::string error;       // the tick's flags and jump text
};

// What the detail and debug lines read from the status displays.
struct StatusDisplayTexts {
  std::string pnlKyrinstatus, pnlKyrinsignalLvl, pnlKyrintemp;
  std::string pnlHalgoStatus, pnlHalgoSignalLvl, pnlHalgoTemp;
  std::string pnlSorelStatus;
  std::string lblRXe;  // reply of "e", trimmed
};

// The last debug readout.
struct DebugRecordFields {
  std::string k1, k2;                 // Kyrindbg_k1, Kyrindbg_k2
  uint16_t ResetCnt = 0;              // Kyrindbg_ResetCnt
  uint16_t CycleTime = 0;             // Kyrindbg_CycleTime
  uint8_t IzbranDekod = 0;            // Kyrindbg_IzbranDekod
  int8_t komparacijski_nivo = 0;      // Kyrindbg_komparacijski_nivo
  uint8_t komp_warning = 0;           // Kyrindbg_komp_warning
  std::array<int8_t, kMisMax> MIS{};  // Kyrindbg_MIS
};

// The control names the detail and debug lines read, for the window to look up.
const std::array<const char*, 8>& StatusDisplayNames();
// Sets the field of StatusDisplayTexts that carries this control name.
void SetStatusDisplayText(StatusDisplayTexts& texts, const std::string& control, std::string text);

std::string LoopLine(RecordingMode mode, uint8_t encoderType, const LoopLineCommon& common,
                     const StatusDisplayTexts& status, const DebugRecordFields& debug, uint8_t misSensors);

// The super-fast recording's error text of one frame: "COMMUNICATION ERROR
// (code)", "ENCODER TIMEOUT ERROR", or the frame flags.
std::string FastErrorText(const TEncoderPosition& p);
// Elapsed milliseconds as the super-fast lines write them: the shortest
// general form with up to 15 significant digits and "." as decimal point.
std::string FastMilliseconds(double ms);
std::string FastLine(double elapsedMs, const TEncoderPosition& p);

// A text from the box as one CSV field: a ";" would split the field and a
// leading quote would make readers look for a closing one, so both become ",".
std::string CsvFieldText(std::string text);

}  // namespace meridot
