/*
 * These tests check which type, page and recording steps one monitor tick runs, and how a step can
 * end or extend the tick. They also check that ResetForNewInterface restores monitor and
 * access-layer state, and they check the loop's rate controls. The LoopSteps fixture swaps the
 * monitor's Hooks for recorders so the order of steps shows in ran. Most tests mark an encoder as
 * connected first, so the tick reads a frame instead of detecting one.
 */
#include <gtest/gtest.h>

#include "LoopFixture.h"

namespace meridot {
namespace {

using testing::FrameSpec;

struct LoopSteps : ::testing::Test, testing::LoopFixture {
  // Registers every page step; each records its name when it runs.
  void RecordSteps() {
    auto step = [this](const char* name) {
      // Each hook appends its name and lets the tick go on; ran only grows, so tests clear it
      // between ticks.
      return [this, name](TickContext&) {
        ran.push_back(name);
        return StepOutcome::Continue;
      };
    };
    monitor.Hooks.KyrinStatus = step("kyrin");
    monitor.Hooks.SelfCalibrationProgress = step("selfcal");
    monitor.Hooks.KyrinDebugReadout = step("debug");
    monitor.Hooks.HalgoStatus = step("halgo");
    monitor.Hooks.SorelStatus = step("sorel");
    monitor.Hooks.RecordLine = [this](RecordingMode mode, TickContext&) {
      // The three recording modes share one hook, so the mode picks the recorded name.
      ran.push_back(mode == RecordingMode::Debug ? "rec-debug" : mode == RecordingMode::Position ? "rec-pos" : "rec-detail");
      return StepOutcome::Continue;
    };
  }
  std::vector<std::string> ran;
};

// With no hooks assigned, even a tick with position recording on sends only the frame read and
// ends normally.
TEST_F(LoopSteps, EmptySlotsDoNothing) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kKyrinStatus;
  window.input.RecordPosition = true;
  TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  EXPECT_EQ(port->written(), std::vector<std::string>{"4"});
}

TEST_F(LoopSteps, WhichStepsRunByTypePageAndRecording) {
  RecordSteps();
  struct Case {
    uint8_t type;
    const char* page;
    bool debug, pos, detail;
    std::vector<std::string> steps;
  };
  // Each row gives the type, the page, the debug, position and detail recording flags, and the
  // expected names in order, with type and page steps before recordings.
  const std::vector<Case> cases = {
      {kTypeKyrin2, pages::kKyrinStatus, false, false, false, {"kyrin"}},
      {kTypeKyrin2Old, pages::kKyrinDebug, false, false, false, {"debug"}},
      {kTypeKyrin4, pages::kPosition, true, false, false, {"kyrin", "debug", "rec-debug"}},
      {kTypeKyrin2, pages::kCalibration, false, true, true, {"kyrin", "selfcal", "rec-pos", "rec-detail"}},
      {kTypeTavo, pages::kKyrinStatus, false, false, false, {}},
      {kTypeHalgo, pages::kHalgoStatus, false, false, false, {"halgo"}},
      {kTypeHalgoBbm4, pages::kPosition, true, false, false, {"halgo", "rec-debug"}},
      {kTypeSorelRotary, pages::kSorelStatus, false, false, false, {"sorel"}},
      {kTypeSorelLinear, pages::kPosition, true, false, false, {"rec-debug"}},  // debug recording: no Sorel step
      {kTypeSorelLinear, pages::kPosition, false, false, true, {"sorel", "rec-detail"}},
      {kTypeBrenna, pages::kCalibration, false, false, false, {"selfcal"}},
  };
  for (const Case& c : cases) {
    ran.clear();
    Connected(c.type);
    // Fields left out of the designated initializer take their defaults, so one row's input never
    // leaks into the next.
    window.input = TickInput{.ActivePage = c.page, .RecordDebug = c.debug, .RecordPosition = c.pos,
                             .RecordDetail = c.detail, .Unit = "deg"};
    TickResult r = Tick();
    EXPECT_EQ(ran, c.steps) << int(c.type) << " " << c.page;
    EXPECT_FALSE(r.errorExit);
  }
}

TEST_F(LoopSteps, DebugRecordingSendsEFirstAndShowsItsReply) {
  RecordSteps();
  Connected(kTypeHalgo);
  window.input.RecordDebug = true;
  // Padding in the reply is trimmed before it is shown, which is why the label reads E:07.
  replies["e"] = "  E:07 \r";
  TickResult r = Tick();
  EXPECT_EQ(port->written(), (std::vector<std::string>{"4", "e"}));
  EXPECT_EQ(r.TextOf("lblRXe"), "E:07");

  // A failed "e" writes no line and ends the tick through the error exit.
  ran.clear();
  replies.erase("e");
  r = Tick();
  EXPECT_TRUE(r.errorExit);
  // The Halgo step still appears in ran, but no debug recording follows the failed e.
  EXPECT_EQ(ran, std::vector<std::string>{"halgo"});
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"Error (USB Comm Err -1)"});
}

TEST_F(LoopSteps, StepErrorEndsTheTickThroughTheErrorExit) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kKyrinStatus;
  window.input.RecordPosition = true;
  bool recorded = false;
  // The hook sets the error text and asks for the error exit. The tick then disconnects and logs
  // that text without running the recording.
  monitor.Hooks.KyrinStatus = [&](TickContext& ctx) {
    ctx.layer.BissErrorText = "BiSS Timeout";
    return StepOutcome::ErrorExit;
  };
  monitor.Hooks.RecordLine = [&](RecordingMode, TickContext&) {
    recorded = true;
    return StepOutcome::Continue;
  };
  frame = FrameSpec{.mt = 4, .st = 44};
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_FALSE(recorded);
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"Error (BiSS Timeout)"});
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_NE(monitor.TestStOld, 44);  // the failed tick is no reference
  EXPECT_EQ(r.TextOf("lblPosST"), "44");  // what was shown before the step stays
}

TEST_F(LoopSteps, FailedSelfCalibrationStatusReadEndsTheTickAfterTheRecordings) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kCalibration;
  window.input.RecordPosition = true;
  bool recorded = false;
  // Returning Continue with ErrComm -1 lets the recordings run. The tick then still ends through
  // the error exit, and stays on the loop timer because -1 is not below -1.
  monitor.Hooks.SelfCalibrationProgress = [](TickContext& ctx) {
    ctx.layer.Position.ErrComm = -1;
    ctx.layer.BissErrorText = "USB Comm Err -1";
    return StepOutcome::Continue;
  };
  monitor.Hooks.RecordLine = [&](RecordingMode, TickContext&) {
    recorded = true;
    return StepOutcome::Continue;
  };
  // The reference is preset to 1. If it is still 1 after a clean frame with st 99, the failed tick
  // did not update it; no end-of-tick light toggle happens either.
  monitor.TestStOld = 1;
  frame = FrameSpec{.mt = 0, .st = 99};
  TickResult r = Tick();
  EXPECT_TRUE(recorded);
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  EXPECT_EQ(monitor.TestStOld, 1);
  EXPECT_EQ(r.commLightToggles, 0);
}

TEST_F(LoopSteps, StepsSeeTheFrameAndMayAddToTheResult) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kKyrinStatus;
  window.input.LogEncoderErrors = true;
  // Steps run after the frame is decoded and shown, so ST_value and the ST label already hold 12.
  // A line the step adds and the status word it sets both survive the tick.
  monitor.Hooks.KyrinStatus = [](TickContext& ctx) {
    ctx.monitor.LiveStatus.StatusWord = 0x10;
    ctx.result.AddLine("E: Signal too low");
    EXPECT_EQ(ctx.layer.Position.ST_value, 12u);
    EXPECT_EQ(ctx.result.TextOf("lblPosST"), "12");
    return StepOutcome::Continue;
  };
  frame = FrameSpec{.mt = 0, .st = 12};
  // The reference equals the frame's st, so no jump is logged and the hook's line is the only one.
  monitor.TestStOld = 12;
  TickResult r = Tick();
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"E: Signal too low"});
  EXPECT_EQ(monitor.LiveStatus.StatusWord, 0x10);
}

TEST_F(LoopSteps, ResetForANewInterface) {
  // Every field is first moved away from its reset value, so each expectation below proves the
  // reset wrote it.
  monitor.EncoderConnected = true;
  monitor.SelfCalCounterStart = 3;
  monitor.EncCycSample.fill(990);
  monitor.LD_idx = 9;
  monitor.EncClockMhz = 64;
  monitor.EncDolzinaKode = 9;
  monitor.MISovojnicaMin.fill(0);
  monitor.MISovojnicaMax.fill(0);
  monitor.WAR_DisconnectCounter = 12;
  monitor.Encoder_Status_delay = 0xFF;
  layer.Position.Resolution_unit = 0.25;
  layer.DirectRegisterSummary.EdsBank = 4;
  layer.DirectRegisterSummary.ScdLength = 30;
  layer.EdsSummary = TEdsSummary{.ProfileBank = 5, .UserBankFirst = 6, .UserBankLast = 9, .Ch1DataLength = 30};

  monitor.ResetForNewInterface();

  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(monitor.SelfCalCounterStart, 0);
  for (uint16_t s : monitor.EncCycSample) EXPECT_EQ(s, 0xFFFF);
  EXPECT_EQ(monitor.LD_idx, 1);
  EXPECT_EQ(monitor.EncClockMhz, 72);
  EXPECT_EQ(monitor.EncDolzinaKode, 7);
  // The minimum and maximum envelopes restart at the int8_t extremes, 127 and -128.
  for (int8_t v : monitor.MISovojnicaMin) EXPECT_EQ(v, 127);
  for (int8_t v : monitor.MISovojnicaMax) EXPECT_EQ(v, -128);
  EXPECT_EQ(monitor.WAR_DisconnectCounter, 0);
  EXPECT_EQ(monitor.Encoder_Status_delay, 0);
  EXPECT_EQ(layer.Position.Resolution_unit, 1.0);
  EXPECT_EQ(layer.DirectRegisterSummary.EdsBank, kUnknownBank);
  EXPECT_EQ(layer.DirectRegisterSummary.ScdLength, 0);
  EXPECT_EQ(layer.EdsSummary.ProfileBank, kUnknownBank);
  EXPECT_EQ(layer.EdsSummary.UserBankFirst, kUnknownBank);
  EXPECT_EQ(layer.EdsSummary.UserBankLast, kUnknownBank);
  EXPECT_EQ(layer.EdsSummary.Ch1DataLength, 0);
}

TEST(LoopControls, IntervalAndMaxUpdateRate) {
  // The interval is clamped to 1 through 10000: 0 becomes 1 and 20000 becomes 10000.
  EXPECT_EQ(seFrekvencaBranjaChange(50), 50u);
  EXPECT_EQ(seFrekvencaBranjaChange(0), 1u);
  EXPECT_EQ(seFrekvencaBranjaChange(20000), 10000u);
  // The max-update button returns fixed settings: 2 for seFrequency and 1 for seFrekvencaBranja.
  const MaxUpdateRate max = btnDbgMaxUpdateClick();
  EXPECT_EQ(max.seFrequency, 2);
  EXPECT_EQ(max.seFrekvencaBranja, 1);
}

}  // namespace
}  // namespace meridot
