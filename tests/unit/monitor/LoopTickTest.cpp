/*
 * These tests drive whole monitor ticks through the scripted box. They cover System Config
 * readouts, detection and identification, tolerated position time-outs, decoding of the frame into
 * counts, units, flag text and colours, jump logging against a reference, and the error exit with
 * the timer it picks. Each test sets frame, replies, profile or window input, calls Tick, and
 * checks labels, lines and the next timer, along with the monitor, layer, port and host state the
 * tick leaves. The fixture lives across table rows, so rows reset what earlier rows changed.
 */
#include <gtest/gtest.h>

#include "LoopFixture.h"
#include "monitor/PositionDisplay.h"

namespace meridot {
namespace {

using testing::FrameSpec;

struct LoopTick : ::testing::Test, testing::LoopFixture {};

// --- interface readouts on System Config --------------------------------------

TEST_F(LoopTick, ReadoutsOnSystemConfigAndTheBissMasterSuffix) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kSystemConfig;
  struct Case { const char* reply; const char* shown; };
  // Padding is trimmed first, and only a reply of exactly 84:20:00 gets the BiSS master suffix;
  // any other reply is shown as trimmed.
  for (Case c : {Case{"84:20:00\r", "84:20:00     BiSS master comm OK"}, Case{"  12:34  \r", "12:34"},
                 Case{"x84:20\r", "x84:20"}}) {
    replies["i"] = c.reply;
    window.input.ReadoutDataVisible = true;
    TickResult r = Tick();
    EXPECT_EQ(r.TextOf("lblRXi"), c.shown) << c.reply;
    EXPECT_EQ(r.TextOf("lblInterfaceVer"), "T554-3D v1.05");
    EXPECT_EQ(r.TextOf("lblInterfaceSerialNumber"), "SN 000123");
    EXPECT_EQ(r.TextOf("lblRXs"), "s 4");
    EXPECT_EQ(r.next, NextTimer::LoopTimer);
  }
  // With the readout group hidden only "v", "r" and "e" go out before the frame.
  window.input.ReadoutDataVisible = false;
  // Counting from the writes already made isolates this tick's commands.
  const std::size_t before = port->written().size();
  TickResult r = Tick();
  EXPECT_EQ(std::vector<std::string>(port->written().begin() + before, port->written().end()),
            (std::vector<std::string>{"v", "r", "e", "4"}));
  // While the group is hidden the i label is not set at all.
  EXPECT_FALSE(r.TextOf("lblRXi"));
}

TEST_F(LoopTick, ReadoutTimeoutTakesTheErrorExitAndTheNextTickIdentifiesAgain) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kSystemConfig;
  // With no r reply the readout times out, and the tick disconnects before any frame read.
  replies.erase("r");
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"Error (USB Comm Err -1)"});
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  EXPECT_EQ(port->written().back(), "r");

  replies["r"] = "SN 1\r";
  // With profile 0x62 the next tick's detection finds the encoder and runs the direct read.
  profile = 0x62;
  r = Tick();
  EXPECT_EQ(window.directReads, 1);
  EXPECT_TRUE(monitor.EncoderConnected);
  EXPECT_FALSE(r.errorExit);
}

// --- detection ------------------------------------------------------------------

TEST_F(LoopTick, DisconnectedTickWaitsDrainsPurgesAndReArms) {
  // Profile 0 means detection finds nothing, so the tick waits, drains the port until its
  // time-out, purges it and stays on the loop timer.
  profile = 0;
  const uint64_t sleptBefore = host.slept;
  TickResult r = Tick();
  EXPECT_EQ(r.TextOf("pnl0x42"), "0x00");
  EXPECT_EQ(r.TextOf("lblPositionUnits"), "ENCODER DISCONNECTED");
  EXPECT_EQ(host.delays, 1);
  EXPECT_GE(host.slept - sleptBefore, 150u + 500u);  // the Delay, then the drain waits its time-out
  EXPECT_EQ(port->purges, 1);
  // The error text is empty here, so the line has empty brackets.
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"Error ()"});
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  EXPECT_EQ(r.commLightToggles, 1);
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(window.directReads, 0);
  EXPECT_EQ(port->written(), std::vector<std::string>{"R01:066"});
  // Still nobody: the same again.
  r = Tick();
  EXPECT_EQ(r.TextOf("lblPositionUnits"), "ENCODER DISCONNECTED");
  EXPECT_FALSE(monitor.EncoderConnected);
}

TEST_F(LoopTick, FoundEncoderIsIdentifiedAndReadInTheSameTick) {
  struct Case { uint8_t type; int edsReads; };
  for (Case c : {Case{kTypeKyrin2, 1}, Case{kTypeBrenna, 0}, Case{kTypeSorelLinear, 1}}) {
    window.directReads = window.edsReads = 0;
    monitor.EncoderConnected = false;
    profile = 0x62;
    // The callback sets the type as a direct read would. EDS is then read for Kyrin2 and Sorel
    // linear but not for Brenna.
    window.onReadDirect = [&] { layer.EncoderType = c.type; };
    frame = FrameSpec{.mt = 3, .st = 100};
    TickResult r = Tick();
    EXPECT_EQ(r.TextOf("pnl0x42"), "0x62");
    EXPECT_EQ(window.directReads, 1) << int(c.type);
    EXPECT_EQ(window.edsReads, c.edsReads) << int(c.type);
    EXPECT_TRUE(monitor.EncoderConnected);
    EXPECT_EQ(r.TextOf("lblPosST"), "100");
    EXPECT_EQ(r.commLightToggles, 2);  // detection and end of tick
  }
}

TEST_F(LoopTick, IdentificationMayBringItsPageToTheFront) {
  // The Kyrin status page that identification shows is in front for the
  // rest of the same tick.
  profile = 0x62;
  int kyrinSteps = 0;
  // The hook sees the unit set during identification, so the input is read again after the direct
  // read.
  monitor.Hooks.KyrinStatus = [&](TickContext& ctx) {
    ++kyrinSteps;
    EXPECT_EQ(ctx.input.Unit, "mm");
    return StepOutcome::Continue;
  };
  window.onReadDirect = [&] {
    layer.EncoderType = kTypeKyrin2;
    window.input.ActivePage = pages::kKyrinStatus;
    window.input.Unit = "mm";
  };
  frame = FrameSpec{.mt = 3, .st = 100};
  TickResult r = Tick();
  // At Resolution_unit 1.0 the count is printed with a thousands separator, four decimals and the
  // new unit.
  EXPECT_EQ(kyrinSteps, 1);
  EXPECT_EQ(r.TextOf("lblPositionUnits"), "12,388.0000 mm");  // 3 x 4096 + 100
}

// --- time-outs ------------------------------------------------------------------

TEST_F(LoopTick, KyrinTwoOnItsStatusPageSurvivesTwentyTimeouts) {
  struct Case { uint8_t type; const char* page; int survived; };
  // Only Kyrin2 on its status page tolerates time-outs: 20 pass while connected and the 21st
  // disconnects. Every other row disconnects on the first time-out.
  for (Case c : {Case{kTypeKyrin2, pages::kKyrinStatus, 20}, Case{kTypeKyrin2, pages::kPosition, 0},
                 Case{kTypeKyrin4, pages::kKyrinStatus, 0}, Case{kTypeHalgo, pages::kKyrinStatus, 0}}) {
    Connected(c.type);
    // The counter and connection are reset per row because the fixture outlives each row.
    monitor.WAR_DisconnectCounter = 0;
    window.input.ActivePage = c.page;
    positionTimeout = true;
    for (int i = 1; i <= c.survived; ++i) {
      TickResult r = Tick();
      ASSERT_TRUE(monitor.EncoderConnected) << "time-out " << i;
      EXPECT_FALSE(r.TextOf("lblPositionUnits"));  // the display keeps its last values
      EXPECT_EQ(r.next, NextTimer::LoopTimer);
    }
    TickResult r = Tick();
    EXPECT_FALSE(monitor.EncoderConnected) << int(c.type) << " " << c.page;
    // Disconnecting also clears the tolerated-time-out counter.
    EXPECT_EQ(monitor.WAR_DisconnectCounter, 0);
    EXPECT_EQ(r.next, NextTimer::LoopTimer);
    EXPECT_FALSE(r.errorExit);
    EXPECT_EQ(r.commLightToggles, 0);  // a time-out ends the tick before its last step
    if (c.survived == 0) {
      EXPECT_EQ(r.TextOf("lblPosMT"), "ENCODER DISCONNECTED");
      EXPECT_EQ(r.TextOf("lblPosST"), "ENCODER DISCONNECTED");
      EXPECT_EQ(r.TextOf("lblPositionUnits"), "ENCODER DISCONNECTED");
      EXPECT_EQ(r.ColourOf("pnlPositionUnits"), IndicatorColour::Pink);
    }
  }
}

TEST_F(LoopTick, AGoodFrameResetsTheToleratedTimeouts) {
  Connected(kTypeKyrin2);
  window.input.ActivePage = pages::kKyrinStatus;
  positionTimeout = true;
  // The sequence is 15 time-outs, a good frame, then 20 more. Without the reset, the 35 in total
  // would pass the limit of 20.
  for (int i = 0; i < 15; ++i) Tick();
  positionTimeout = false;
  Tick();
  EXPECT_EQ(monitor.WAR_DisconnectCounter, 0);
  positionTimeout = true;
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_TRUE(monitor.EncoderConnected);
}

TEST_F(LoopTick, TimeoutLineAndTimerFollowTheLogBoxAndThePowerCyclingTest) {
  positionTimeout = true;
  struct Case { bool log, cycling; bool line; NextTimer next; };
  // The Timeout error line needs the log box on and power cycling off; power cycling also stops
  // the timer.
  for (Case c : {Case{false, false, false, NextTimer::LoopTimer}, Case{true, false, true, NextTimer::LoopTimer},
                 Case{true, true, false, NextTimer::None}}) {
    // Each row reconnects because the time-out disconnects a Halgo encoder.
    Connected(kTypeHalgo);
    window.input.LogEncoderErrors = c.log;
    window.input.PowerCycling = c.cycling;
    TickResult r = Tick();
    EXPECT_EQ(r.Lines(), c.line ? std::vector<std::string>{"Timeout error"} : std::vector<std::string>{});
    EXPECT_EQ(r.next, c.next);
  }
}

// --- the frame on screen ----------------------------------------------------------

TEST_F(LoopTick, MultiturnLabelNeedsAtLeastOneMultiturnBit) {
  Connected(kTypeGenericFw4);
  frame = FrameSpec{.mt = 1, .st = 5};
  struct Case { uint32_t mtMaxCount; const char* shown; };
  // The label stays empty for MTmaxCount 0 or 1 and shows the mt of 1 from 2 counts upward.
  for (Case c : {Case{0, ""}, Case{1, ""}, Case{2, "1"}, Case{65536, "1"}}) {
    layer.Position.MTmaxCount = c.mtMaxCount;
    TickResult r = Tick();
    EXPECT_EQ(r.TextOf("lblPosMT"), c.shown) << c.mtMaxCount;
    EXPECT_EQ(r.TextOf("lblPosST"), "5");
  }
}

TEST_F(LoopTick, PositionInCountsAndUserUnits) {
  Connected(kTypeKyrin2);
  SetLengths(16, 12);
  // mt -1 goes out as 0xFFFF and is read back as -1, so the count is -1 × 4096 + 10 = -4086.
  frame = FrameSpec{.mt = -1, .st = 10};
  TickResult r = Tick();
  EXPECT_EQ(layer.Position.Position_cnt, -4086);
  EXPECT_EQ(r.TextOf("lblPositionUnits"), "-4,086.0000 deg");
  // The binary label is 64 characters long, the width of the frame.
  EXPECT_EQ(r.TextOf("lblRxBin")->size(), 64u);

  layer.Position.Resolution_unit = 360.0 / 4096;
  window.input.Unit = "°";
  // The count is 2 × 4096 + 1024 = 9216, and 9216 × 360 / 4096 gives 810.
  frame = FrameSpec{.mt = 2, .st = 1024};
  r = Tick();
  EXPECT_EQ(r.TextOf("lblPositionUnits"), "810.0000 °");
  EXPECT_DOUBLE_EQ(layer.Position.Position_unit, 810.0);
}

TEST_F(LoopTick, SorelLinearPositionSign) {
  Connected(kTypeSorelLinear);
  SetLengths(0, 10);
  // With no multiturn bits and 1024 singleturn counts, 820 becomes 820 - 1024 = -204, while 819
  // stays positive.
  frame = FrameSpec{.st = 820};
  Tick();
  EXPECT_EQ(layer.Position.Position_cnt, -204);
  frame = FrameSpec{.st = 819};
  Tick();
  EXPECT_EQ(layer.Position.Position_cnt, 819);
}

TEST(PositionCount, Table) {
  struct Case { uint8_t type; int32_t mt; uint32_t st; uint64_t stMax; int64_t count; };
  // Sorel linear ignores mt, which is 7 in both rows, and Sorel rotary gives 1 × 1024 + 819 =
  // 1843. The last row needs a 64-bit result: 32767 × 2^32 + 0xFFFFFFFF.
  for (Case c : {Case{kTypeSorelLinear, 7, 820, 1024, -204}, Case{kTypeSorelLinear, 7, 819, 1024, 819},
                 Case{kTypeSorelRotary, 1, 819, 1024, 1843}, Case{kTypeKyrin2, -1, 10, 4096, -4086},
                 Case{kTypeKyrin4, 32767, 0xFFFFFFFF, 1ull << 32, 32767ll * (1ll << 32) + 0xFFFFFFFFll}}) {
    EXPECT_EQ(PositionCount(c.type, c.mt, c.st, c.stMax), c.count);
  }
}

TEST_F(LoopTick, FlagsTextAndColours) {
  Connected(kTypeKyrin2);
  struct Case { bool err, warn, crc; const char* text; IndicatorColour bar, crcPanel; };
  // Flag text lists error, then warning, then CRC. The bar is yellow for a warning alone, light
  // red for an error, and red for any CRC failure, which also lights the CRC panel.
  for (Case c : {Case{false, false, false, "", IndicatorColour::ButtonFace, IndicatorColour::Grey},
                 Case{false, true, false, "Warning bit ", IndicatorColour::Yellow, IndicatorColour::Grey},
                 Case{true, true, false, "Error bit Warning bit ", IndicatorColour::LightRed, IndicatorColour::Grey},
                 Case{true, false, true, "Error bit CRC error ", IndicatorColour::Red, IndicatorColour::LightRed},
                 Case{false, false, true, "CRC error ", IndicatorColour::Red, IndicatorColour::LightRed}}) {
    frame = FrameSpec{.mt = 0, .st = 7, .error = c.err, .warning = c.warn, .badCrc = c.crc};
    TickResult r = Tick();
    EXPECT_EQ(r.flagsText, c.text);
    EXPECT_EQ(r.ColourOf("pnlPositionUnits"), c.bar) << c.text;
    EXPECT_EQ(r.ColourOf("pnlCRCerror"), c.crcPanel) << c.text;
    EXPECT_TRUE(r.Lines().empty());  // nothing is logged while "Log Encoder Errors" is off
  }
}

// --- jumps ----------------------------------------------------------------------

TEST_F(LoopTick, JumpEntriesAgainstTheLastCleanFrame) {
  Connected(kTypeKyrin2);
  window.input.LogEncoderErrors = true;
  // This first clean frame sets the reference to 0, 1000.
  frame = FrameSpec{.mt = 0, .st = 1000};
  Tick();
  struct Step { FrameSpec f; const char* text; };
  // An ST change of exactly 2000 is no jump and 2001 is. The error and CRC frames leave the
  // reference alone, so 1, 2999 is measured from 1, 999.
  for (Step s : {Step{{.mt = 0, .st = 3000}, ""},                  // exactly 2000
                 Step{{.mt = 0, .st = 999}, "ST jump "},           // 2001
                 Step{{.mt = 1, .st = 999}, "MT jump "},
                 Step{{.mt = 5, .st = 3999, .error = true}, "Error bit "},  // no jump on an error frame
                 Step{{.mt = 5, .st = 3999, .badCrc = true}, "CRC error "},
                 Step{{.mt = 1, .st = 2999}, ""},                  // compared with the last clean frame
                 Step{{.mt = 1, .st = 3000, .warning = true}, "Warning bit "}}) {
    frame = s.f;
    TickResult r = Tick();
    EXPECT_EQ(r.flagsText, s.text);
    if (*s.text) {
      // Each logged line is the flag text followed by the received data in brackets.
      EXPECT_EQ(r.Lines(), std::vector<std::string>{std::string(s.text) + " (" + layer.Position.RxData + ")"});
    } else {
      EXPECT_TRUE(r.Lines().empty()) << s.f.st;
    }
  }
}

TEST_F(LoopTick, LogBoxTakesTheCurrentPositionAsReference) {
  Connected(kTypeKyrin2);
  frame = FrameSpec{.mt = 2, .st = 4000};
  Tick();  // log off: the reference still follows clean frames
  // Setting the position by hand shows that ticking the log box copies the current ST value, not
  // the last frame's, into the reference.
  layer.Position.MT_value = 2;
  layer.Position.ST_value = 100;
  EXPECT_TRUE(monitor.cbLogEncoderErrorsClick(true));
  EXPECT_EQ(monitor.TestStOld, 100);
  window.input.LogEncoderErrors = true;
  frame = FrameSpec{.mt = 2, .st = 2101};
  // 2101 - 100 = 2001, one past the allowed 2000.
  EXPECT_EQ(Tick().flagsText, "ST jump ");
  EXPECT_FALSE(monitor.cbLogEncoderErrorsClick(false));
}

// --- error exit and end of tick -------------------------------------------------------

TEST_F(LoopTick, ErrorExitSearchesForTheInterfaceBelowMinusOne) {
  Connected(kTypeKyrin2);
  // A write error of -5 is below -1, so the error exit hands over to the init timer.
  port->failNextWrite(-5);
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.next, NextTimer::InitTimer);
  EXPECT_FALSE(monitor.EncoderConnected);

  // No port at all: the detection read gets -3.
  link.port.reset();
  r = Tick();
  EXPECT_EQ(layer.Position.ErrComm, kNoInterface);
  EXPECT_EQ(r.next, NextTimer::InitTimer);
  EXPECT_EQ(host.delays, 1);  // the disconnected path still waits before it gives up
}

TEST_F(LoopTick, MalformedFrameOrTimeoutOfTheReplyRetriesWithTheLoop) {
  struct Case { const char* reply; int32_t errComm; bool cycling; NextTimer next; };
  // A malformed reply sets ErrComm 99 and no reply sets -1. Both take the error exit and retry on
  // the loop timer unless power cycling stops it.
  for (Case c : {Case{"12345\r", 99, false, NextTimer::LoopTimer}, Case{"", -1, false, NextTimer::LoopTimer},
                 Case{"", -1, true, NextTimer::None}}) {
    Connected(kTypeKyrin2);
    window.input.PowerCycling = c.cycling;
    // Only "4" is answered, so any other command goes unanswered.
    port->responder = [&](const std::string& cmd) {
      if (cmd == "4" && *c.reply) port->feed(c.reply);
    };
    TickResult r = Tick();
    EXPECT_EQ(layer.Position.ErrComm, c.errComm);
    EXPECT_TRUE(r.errorExit);
    EXPECT_EQ(r.next, c.next);
    ASSERT_FALSE(r.Lines().empty());
    EXPECT_TRUE(r.Lines().front().starts_with("Error (")) << r.Lines().front();
  }
}

TEST_F(LoopTick, CommsLogIsFlushedOncePerTick) {
  Connected(kTypeKyrin2);
  link.transport.CommsLogEnabled = true;
  frame = FrameSpec{.mt = 0, .st = 1};
  TickResult r = Tick();
  // One tick gives one comms-log entry holding the command and its reply, and the transport buffer
  // is emptied.
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_EQ(r.log[0].kind, TickResult::LogEntry::Kind::CommsLog);
  EXPECT_EQ(r.log[0].text, "TX:4\r\nRX:" + testing::FrameReply(layer.MtLength, layer.StLength, frame) + "\r\n");
  EXPECT_TRUE(link.transport.CommsLogBuffer.empty());

  // The error exit flushes too, after its error line.
  port->responder = nullptr;
  r = Tick();
  ASSERT_EQ(r.log.size(), 2u);
  EXPECT_EQ(r.log[0].kind, TickResult::LogEntry::Kind::Line);
  EXPECT_EQ(r.log[1].text, "TX:4\r\nRX:\r\n");
}

TEST_F(LoopTick, StatusDelayIsClearedAfterTwentyOneGoodTicks) {
  Connected(kTypeHalgo);
  // The delay stays through 20 good ticks and is cleared on the 21st, together with CycleCounter.
  monitor.Encoder_Status_delay = 0x0280;
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(monitor.Encoder_Status_delay, 0x0280);
  Tick();
  EXPECT_EQ(monitor.Encoder_Status_delay, 0);
  EXPECT_EQ(monitor.CycleCounter, 0u);
}

TEST_F(LoopTick, NestedTickDuringTheDisconnectedDelayDoesNothing) {
  TickResult nested;
  // The delay callback starts a second tick while the first waits on the disconnected path.
  host.onDelay = [&](uint32_t) { nested = Tick(); };
  TickResult outer = Tick();
  // The nested tick runs nothing and arms no timer; the single R01:066 write shows it sent
  // nothing.
  EXPECT_FALSE(nested.ran);
  EXPECT_EQ(nested.next, NextTimer::None);
  EXPECT_TRUE(outer.ran);
  EXPECT_EQ(outer.next, NextTimer::LoopTimer);
  EXPECT_EQ(port->written(), std::vector<std::string>{"R01:066"});
}

}  // namespace
}  // namespace meridot
