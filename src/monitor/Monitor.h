#pragma once
// The monitoring loop: its working fields and one tick. The window owns one
// Monitor, runs LoopTimerTimer on every LoopTimer event (after stopping
// LoopTimer) and applies the returned TickResult to its controls.

#include <array>
#include <cstdint>

#include "monitor/FrameStatistics.h"
#include "monitor/KyrinDebugFields.h"
#include "monitor/LiveStatus.h"
#include "monitor/LoopWindow.h"
#include "monitor/TickHooks.h"
#include "monitor/TickResult.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;

// Consecutive position time-outs after which a Kyrin-2 watched on its status
// page counts as disconnected.
constexpr int32_t kKyrinTimeoutsTolerated = 20;
// Good ticks after which the accumulated Halgo status is cleared.
constexpr uint32_t kStatusDelayTicks = 20;
// Entries of the debug sensor envelope.
constexpr std::size_t kEnvelopeSize = 56;

class Monitor {
 public:
  Monitor(AccessLayer& layer, FormatSettings& format);

  // One tick of the loop. Sends the interface readouts while System Config
  // is in front, detects and identifies an encoder while none is connected,
  // reads and shows one position frame, runs the registered page steps and
  // the recordings, and says which timer runs next. Re-entrant calls (a
  // timer event let through by a Delay inside a tick) do nothing and return
  // ran == false.
  TickResult LoopTimerTimer(LoopWindow& window);

  // "Clear" of the debug envelope (also run by the interface start-up):
  // every minimum to 127, every maximum to -128.
  void btnDbgOvojnicaResetClick();

  // The per-encoder reset after a successful interface search: the data-sheet
  // bank numbers unknown and the data lengths 0, EncoderConnected false, the
  // loop's working fields back to their start values, Resolution_unit 1.0.
  void ResetForNewInterface();

  // True while the tick runs identification and the data-sheet read on its
  // own (an encoder appeared): their messages are the loop's, which must not
  // wait for an answer. False when a person pressed the buttons.
  bool IdentifyingInTick() const { return identifyingInTick_; }

  // "Log Encoder Errors" clicked: the current position becomes the reference
  // of the jump entries. True when the log is to be cleared (box checked).
  bool cbLogEncoderErrorsClick(bool checked);

  // --- working fields of the loop -------------------------------------------
  bool EncoderConnected = false;
  int32_t WAR_DisconnectCounter = 0;
  uint32_t CycleCounter = 0;
  uint16_t Encoder_Status_delay = 0;  // OR of Halgo status words since the last clear
  int32_t TestMtOld = 0;              // multiturn of the last clean frame
  // Single-turn of the last clean frame. 64 bits so that a 32-bit
  // single-turn value is compared exactly.
  int64_t TestStOld = 0;
  TLiveStatus LiveStatus;

  // --- fields identification and the page steps share -----------------------
  uint8_t SelfCalCounterStart = 0;
  std::array<uint16_t, 10> EncCycSample{};  // last ten cycle times, newest first
  int32_t LD_idx = 1;
  int32_t EncClockMhz = 72;
  int32_t EncDolzinaKode = 7;
  float PremerKodeRinga = 0;  // code ring diameter, set by identification
  float AirGapK = 0;          // air gap coefficients, set by identification
  float AirGapN = 0;
  std::array<int8_t, kEnvelopeSize> MISovojnicaMin{};
  std::array<int8_t, kEnvelopeSize> MISovojnicaMax{};
  // The debug page's fields and texts after the last readout.
  TKyrinDebug KyrinDebug;

  // Every position read of the loop and every identification after the
  // first one of a connection; emptied by the interface start-up and by the
  // position page's "Reset".
  FrameStatistics Statistics;

  // The page steps of later features; empty slots do nothing.
  TickHooks Hooks;

  AccessLayer& layer;
  FormatSettings& format;

 private:
  class Tick;
  bool inTick_ = false;
  bool identifyingInTick_ = false;
  bool firstIdentification_ = true;  // the next identification is not a re-identification
};

// "Delay between readings (ms)" changed: the LoopTimer interval, within the
// spin edit's range of 1 to 10000 ms.
uint32_t seFrekvencaBranjaChange(int seFrekvencaBranja);

// "Max update" / "Max update rate": the values the window puts into the two
// spin edits, running each one's change handler (also when the value is
// already there): the clock setting 2 and a 1 ms loop interval.
struct MaxUpdateRate {
  int seFrequency = 2;
  int seFrekvencaBranja = 1;
};
MaxUpdateRate btnDbgMaxUpdateClick();

}  // namespace meridot
