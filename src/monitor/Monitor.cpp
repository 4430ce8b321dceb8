/*
 * Runs one tick of the monitoring loop through a short-lived Tick object that LoopTimerTimer
 * builds on each timer event. The tick reads the window's controls, sends the interface readouts
 * while System Config is in front, and identifies an encoder if none is connected. It then reads
 * one position frame, shows it, and runs the page hooks and the recordings. Everything a tick
 * shows builds up in one TickResult, which is moved out together with the timer to run next. Data
 * between ticks travels only through Monitor's fields: connection state, jump reference, counters
 * and statistics. Guard flags keep one tick from starting inside another.
 */
#include "monitor/Monitor.h"

#include <algorithm>

#include "biss/AccessLayer.h"
#include "monitor/PageNames.h"
#include "monitor/PositionDisplay.h"

namespace meridot {
namespace {

constexpr const char* kDisconnected = "ENCODER DISCONNECTED";
constexpr const char* kCommOk = "     BiSS master comm OK";
constexpr uint8_t kProfileRegister = 0x42;
constexpr uint32_t kDisconnectedDelayMs = 150;
constexpr uint32_t kDrainBytes = 100;

// The readouts of the interface box shown on System Config.
struct Readout {
  const char* command;
  const char* label;
  bool expertOnly;  // only while the Readout data group is shown
};
// Sent in this order. The entries marked true are skipped unless the Readout data group is shown.
constexpr Readout kReadouts[] = {
    {"v", "lblInterfaceVer", false}, {"r", "lblInterfaceSerialNumber", false},
    {"e", "lblRXe", false},          {"i", "lblRXi", true},
    {"4", "lblRX4", true},           {"m", "lblRXm", true},
    {"b", "lblRXb", true},           {"t", "lblRXt", true},
    {"s", "lblRXs", true},
};

}  // namespace

// One run of the loop; lives for the duration of LoopTimerTimer.
class Monitor::Tick {
 public:
  Tick(Monitor& m, LoopWindow& w)
      : m_(m), window_(w), layer_(m.layer), pos_(m.layer.Position), transport_(m.layer.link.transport),
        host_(m.layer.link.host) {}

  TickResult Run() {
    // Sets ErrComm before anything runs, so no result from the last tick counts in this one.
    pos_.ErrComm = kErrNoCommandYet;
    input_ = window_.CurrentInput();
    // A failed readout send ends the tick at once. Labels already written keep their new text.
    if (input_.ActivePage == pages::kSystemConfig && !InterfaceReadouts()) return ErrorExit();
    if (!m_.EncoderConnected && !DetectEncoder()) return ErrorExit();

    layer_.ReadPosition();
    // Counts every read before its error is checked, so failed frames are counted too.
    m_.Statistics.Count(pos_, host_.TickCount());
    if (pos_.ErrComm != 0) return ErrorExit();
    r_.SetText("lblPosRX", ReplyDisplayText(pos_.RxData));
    // A time-out does not take the error exit: PositionTimedOut decides whether the connection
    // drops.
    if (pos_.ErrTimeout) return PositionTimedOut();

    ShowFrame();
    if (!PageSteps()) return ErrorExit();
    // Only a frame with no error becomes the jump reference for later ticks. ErrComm is checked
    // again because a page step may have set it.
    if (!pos_.ErrBit && !pos_.ErrCRC && !pos_.ErrTimeout && pos_.ErrComm == 0) {
      m_.TestMtOld = pos_.MT_value;
      m_.TestStOld = pos_.ST_value;
    }
    if (!Recordings()) return ErrorExit();
    // A recording or page step can leave ErrComm nonzero after a successful send.
    return pos_.ErrComm == 0 ? EndOfTick() : ErrorExit();
  }

 private:
  // Sends one of the loop's own interface commands; a failure leaves the
  // transport result in ErrComm and its text in BissErrorText for the error
  // exit.
  bool Send(const char* command, std::string& reply) {
    pos_.ErrComm = transport_.SendCommand(layer_.link.InterfaceHandle(), command, 0, reply);
    if (pos_.ErrComm == 0) return true;
    // For example, ErrComm -3 gives "Error (USB Comm Err -3)" in ErrorExit, which then picks
    // InitTimer because -3 is below -1.
    layer_.BissErrorText = "USB Comm Err " + std::to_string(pos_.ErrComm);
    return false;
  }

  bool InterfaceReadouts() {
    for (const Readout& readout : kReadouts) {
      if (readout.expertOnly && !input_.ReadoutDataVisible) continue;
      std::string reply;
      if (!Send(readout.command, reply)) return false;
      // Only the reply to "i" is formatted with the flag set, and only that reply gets the comm OK
      // text appended after a matching prefix.
      const bool isI = std::string_view(readout.command) == "i";
      std::string text = ReplyDisplayText(reply, isI);
      if (isI && reply.starts_with("84:20")) text += kCommOk;
      r_.SetText(readout.label, text);
    }
    return true;
  }

  // True when an encoder answered and was identified in this tick.
  bool DetectEncoder() {
    // Toggles the comm light once for each detection attempt.
    ++r_.commLightToggles;
    // Reads one byte of register 0x42. A failed read, or a profile of 0, counts as no encoder.
    if (layer_.ReadRegisters(kProfileRegister, 1)) {
      const uint8_t profile = layer_.RegisterBuffer[0];
      r_.SetText("pnl0x42", HexByteText(profile));
      if (profile != 0) {
        // The first identification after an interface reset is not counted as a re-identification.
        if (!m_.firstIdentification_) m_.Statistics.CountReidentification();
        m_.firstIdentification_ = false;
        // Set only around the two handlers, so IdentifyingInTick is true only while the tick
        // itself calls them.
        m_.identifyingInTick_ = true;
        m_.EncoderConnected = true;
        window_.btnReadDirectClick();  // its error exit clears EncoderConnected
        const bool identified = m_.EncoderConnected;
        // A Brenna encoder is identified without reading the data sheet.
        if (identified && layer_.EncoderType != kTypeBrenna) window_.btnReadEDSClick();
        m_.identifyingInTick_ = false;
        // A failed identification or data-sheet read leaves the frame
        // lengths unknown (the data sheet sets them to 0): frames read with
        // them would show nonsense and count as CRC errors until the encoder
        // happened to drop out. The next tick identifies it again instead.
        if (!identified || !layer_.BissErrorText.empty()) {
          // Run also sends this false through ErrorExit, which adds the error line.
          m_.EncoderConnected = false;
          return false;
        }
        // Identification may have brought another page to the front and set
        // the unit text.
        input_ = window_.CurrentInput();
        return true;
      }
    }
    // Nobody there: let the window breathe, throw away what trickles in.
    host_.Delay(kDisconnectedDelayMs);
    std::string stray;
    transport_.ReadReply(layer_.link.InterfaceHandle(), kDrainBytes, stray);
    transport_.PurgeInput(layer_.link.InterfaceHandle());
    r_.SetText("lblPositionUnits", kDisconnected);
    return false;
  }

  TickResult PositionTimedOut() {
    // Any other encoder or page drops the connection at the first time-out.
    if (layer_.EncoderType != kTypeKyrin2 || input_.ActivePage != pages::kKyrinStatus) {
      m_.EncoderConnected = false;
      r_.SetText("lblPosMT", kDisconnected);
      r_.SetText("lblPosST", kDisconnected);
      r_.SetText("lblPositionUnits", kDisconnected);
      r_.SetColour("pnlPositionUnits", IndicatorColour::Pink);
    } else if (++m_.WAR_DisconnectCounter > kKyrinTimeoutsTolerated) {
      m_.EncoderConnected = false;
      m_.WAR_DisconnectCounter = 0;
    }
    // While power cycling, no line is written and no next timer is set.
    if (input_.LogEncoderErrors && !input_.PowerCycling) r_.AddLine("Timeout error");
    if (!input_.PowerCycling) r_.next = NextTimer::LoopTimer;
    // Leaves errorExit unset and does not flush the comms log.
    return std::move(r_);
  }

  void ShowFrame() {
    m_.WAR_DisconnectCounter = 0;
    r_.SetText("lblRxBin", pos_.RxBinDebug);
    // A multiturn range below 2 leaves the multiturn text empty.
    r_.SetText("lblPosMT", pos_.MTmaxCount >= 2 ? std::to_string(pos_.MT_value) : std::string());
    r_.SetText("lblPosST", std::to_string(pos_.ST_value));

    r_.flagsText = FrameFlagsText(pos_);
    r_.SetColour("pnlPositionUnits", PositionBarColour(pos_));
    r_.SetColour("pnlCRCerror", CrcPanelColour(pos_));
    if (input_.LogEncoderErrors) {
      // Compares against the values of the last clean frame, which Run stores after this call.
      r_.flagsText += JumpText(pos_, m_.TestMtOld, m_.TestStOld);
      // A line is written only when the flags or the jump text give something to report.
      if (!r_.flagsText.empty()) r_.AddLine(r_.flagsText + " (" + pos_.RxData + ")");
    }

    pos_.Position_cnt = PositionCount(layer_.EncoderType, pos_.MT_value, pos_.ST_value, pos_.STmaxCount);
    // Example: a count of 1000 with Resolution_unit 0.001 gives 1.0 in the user's unit.
    pos_.Position_unit = static_cast<double>(pos_.Position_cnt) * pos_.Resolution_unit;
    r_.SetText("lblPositionUnits", FormatNumber(pos_.Position_unit, 15, 4, m_.format) + " " + input_.Unit);
  }

  // Runs a registered step; an empty slot does nothing.
  bool Step(const TickStep& step) {
    if (!step) return true;
    // Built fresh for each step, so a step sees input_ and r_ as the steps before left them.
    TickContext ctx = Context();
    return step(ctx) == StepOutcome::Continue;
  }

  bool PageSteps() {
    const uint8_t type = layer_.EncoderType;
    const std::string& page = input_.ActivePage;
    const TickHooks& hooks = m_.Hooks;
    // The Kyrin status step also runs while recording, so the recordings read a fresh LiveStatus.
    // It runs before the debug readout.
    if (IsKyrin(type) && (page == pages::kKyrinStatus || input_.RecordDebug || input_.RecordDetail) &&
        !Step(hooks.KyrinStatus))
      return false;
    // Runs on the calibration page for every encoder type.
    if (page == pages::kCalibration && !Step(hooks.SelfCalibrationProgress)) return false;
    if (IsKyrin(type) && (page == pages::kKyrinDebug || input_.RecordDebug) && !Step(hooks.KyrinDebugReadout))
      return false;
    if (IsHalgo(type) &&
        (page == pages::kHalgoStatus || input_.RecordDebug || input_.RecordDetail) && !Step(hooks.HalgoStatus))
      return false;
    if (IsSorel(type) &&
        (page == pages::kSorelStatus || input_.RecordDetail) && !Step(hooks.SorelStatus))
      return false;
    return true;
  }

  bool Record(RecordingMode mode) {
    // Without a RecordLine hook, every recording is skipped and the tick goes on.
    if (!m_.Hooks.RecordLine) return true;
    TickContext ctx = Context();
    return m_.Hooks.RecordLine(mode, ctx) == StepOutcome::Continue;
  }

  bool Recordings() {
    if (input_.RecordDebug) {
      std::string reply;
      // Refreshes the "e" readout before the debug line is written.
      if (!Send("e", reply)) return false;
      r_.SetText("lblRXe", ReplyDisplayText(reply, true));
      if (!Record(RecordingMode::Debug)) return false;
    }
    if (input_.RecordPosition && !Record(RecordingMode::Position)) return false;
    if (input_.RecordDetail && !Record(RecordingMode::Detail)) return false;
    return true;
  }

  void FlushCommsLog() {
    if (!transport_.CommsLogEnabled) return;
    // Moves the buffer into the log. The clear afterwards guarantees it is empty, because a
    // moved-from string has no fixed contents.
    if (!transport_.CommsLogBuffer.empty())
      r_.log.push_back({TickResult::LogEntry::Kind::CommsLog, std::move(transport_.CommsLogBuffer)});
    transport_.CommsLogBuffer.clear();
  }

  TickResult EndOfTick() {
    if (!input_.PowerCycling) r_.next = NextTimer::LoopTimer;
    // Pre-incremented and compared with > 20, so the accumulated Halgo status is cleared on every
    // 21st tick that reaches this point.
    if (++m_.CycleCounter > kStatusDelayTicks) {
      m_.CycleCounter = 0;
      m_.Encoder_Status_delay = 0;
    }
    FlushCommsLog();
    // A second toggle per tick; DetectEncoder adds another one on a detection tick.
    ++r_.commLightToggles;
    return std::move(r_);
  }

  TickResult ErrorExit() {
    r_.errorExit = true;
    r_.AddLine("Error (" + layer_.BissErrorText + ")");
    m_.EncoderConnected = false;
    FlushCommsLog();
    // A result of -1 or above keeps the loop going unless power cycling. A result below -1
    // restarts through InitTimer, even while power cycling.
    if (pos_.ErrComm >= -1) {
      if (!input_.PowerCycling) r_.next = NextTimer::LoopTimer;
    } else {
      r_.next = NextTimer::InitTimer;
    }
    return std::move(r_);
  }

  TickContext Context() { return TickContext{layer_, m_, window_, input_, r_, host_, m_.format}; }

  Monitor& m_;
  LoopWindow& window_;
  AccessLayer& layer_;
  TEncoderPosition& pos_;
  Transport& transport_;
  Host& host_;
  TickInput input_;
  TickResult r_;
};

Monitor::Monitor(AccessLayer& layer, FormatSettings& format) : layer(layer), format(format) {
  // Every one of the ten cycle-time samples starts at 0xFFFF, here and again after an interface
  // reset.
  EncCycSample.fill(0xFFFF);
  btnDbgOvojnicaResetClick();
}

TickResult Monitor::LoopTimerTimer(LoopWindow& window) {
  // A tick already running makes this call return ran == false without touching anything.
  if (inTick_) {
    TickResult skipped;
    skipped.ran = false;
    return skipped;
  }
  inTick_ = true;
  // Clears inTick_ on every way out of the tick, including an exception.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{inTick_};
  return Tick(*this, window).Run();
}

void Monitor::btnDbgOvojnicaResetClick() {
  MISovojnicaMin.fill(127);
  MISovojnicaMax.fill(-128);
}

void Monitor::ResetForNewInterface() {
  layer.DirectRegisterSummary.EdsBank = kUnknownBank;
  layer.DirectRegisterSummary.ScdLength = 0;
  layer.EdsSummary.ProfileBank = kUnknownBank;
  layer.EdsSummary.UserBankFirst = kUnknownBank;
  layer.EdsSummary.UserBankLast = kUnknownBank;
  layer.EdsSummary.Ch1DataLength = 0;
  EncoderConnected = false;
  Statistics.Reset();
  // So the first identification on the new interface is not counted as a re-identification.
  firstIdentification_ = true;

  SelfCalCounterStart = 0;
  EncCycSample.fill(0xFFFF);
  // The same start values as the member initialisers in Monitor.h.
  LD_idx = 1;
  layer.Position.Resolution_unit = 1.0;
  EncClockMhz = 72;
  EncDolzinaKode = 7;
  btnDbgOvojnicaResetClick();
  WAR_DisconnectCounter = 0;
  Encoder_Status_delay = 0;
}

bool Monitor::cbLogEncoderErrorsClick(bool checked) {
  // The next jump entry is measured from the position as it is now.
  TestMtOld = layer.Position.MT_value;
  TestStOld = layer.Position.ST_value;
  return checked;
}

uint32_t seFrekvencaBranjaChange(int seFrekvencaBranja) {
  // Example: 0 becomes 1 ms and 20000 becomes 10000 ms.
  return static_cast<uint32_t>(std::clamp(seFrekvencaBranja, 1, 10000));
}

// The member defaults: clock setting 2 and a 1 ms interval.
MaxUpdateRate btnDbgMaxUpdateClick() { return {}; }

}  // namespace meridot
